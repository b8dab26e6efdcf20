#pragma once
// Wave output on ALSA's "default" device: a playback thread writes whole
// periods taken from the playback ring; finished buffers are refilled on the
// user-interface thread in ring order.

#include <atomic>
#include <memory>

#include "audio/alsa/alsa_pcm_stream.h"
#include "audio/alsa/stream_revival.h"
#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/playback_ring.h"

class AlsaPcmOut final : public TAudioOut {
public:
  AlsaPcmOut();
  ~AlsaPcmOut() override;

  bool Start() override;
  std::vector<TSoundDevice> Devices() override;
  void ChooseDevice(const std::string &Name) override;
  std::string DirectedDevice() const override { return OnChosen_ ? Chosen_ : std::string(); }
  std::string DeviceInUse() const override { return Stream_ ? Format_.Device : std::string(); }
  bool Active() const override { return Open_; }
  std::string ErrorText() const override { return Error_; }
  int64_t FilledBuffers() const override { return Filled_; }
  void TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) override;
  // Gaps in the queued sound plus underruns of the device itself.
  int64_t Underruns() const override { return (Ring_ ? Ring_->Gaps() : 0) + DeviceUnderruns(); }

  // Times the device itself ran dry and was recovered (diagnostics).
  int64_t DeviceUnderruns() const { return PastXruns_ + (Stream_ ? Stream_->Xruns() : 0); }

private:
  int OpenStream(std::unique_ptr<AlsaPcmStream> &Into);
  int OpenOn(const std::string &Device, std::unique_ptr<AlsaPcmStream> &Into);
  // Moves the running stream to where it is wanted now.
  void Redirect();
  int StartStream(std::unique_ptr<AlsaPcmStream> Stream);
  void RefillFinished();
  void StreamEnded();
  void Close();
  bool Fail(const std::string &Text);

  std::unique_ptr<PlaybackRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  // Declared after the ring and the signal, which its thread uses.
  std::unique_ptr<AlsaPcmStream> Stream_;  // null while the stream is lost
  StreamRevival Revival_;
  // While a chosen device is missing: looks for it every two seconds.
  QTimer ChosenReturn_;
  bool OnChosen_ = false;
  // Set by the playback thread when the stream ended by itself.
  std::atomic<int> EndError_{0};
  AlsaPcmFormat Format_;
  bool Open_ = false;
  std::string Error_;
  int64_t Filled_ = 0;
  int KeptOut_ = 0;  // buffers whose refill returned False
  bool Refilling_ = false;
  int64_t PastXruns_ = 0;
};
