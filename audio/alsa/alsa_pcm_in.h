#pragma once
// Wave input on ALSA's "default" device: a recording thread reads whole
// periods into the capture ring; full buffers go to the user-interface thread.

#include <atomic>
#include <memory>

#include "audio/alsa/alsa_pcm_stream.h"
#include "audio/alsa/stream_revival.h"
#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/capture_ring.h"

class AlsaPcmIn final : public TAudioIn {
public:
  AlsaPcmIn();
  ~AlsaPcmIn() override;

  bool Start() override;
  std::vector<TSoundDevice> Devices() override;
  void ChooseDevice(const std::string &Name) override;
  std::string DirectedDevice() const override { return OnChosen_ ? Chosen_ : std::string(); }
  std::string DeviceInUse() const override { return Stream_ ? Format_.Device : std::string(); }
  bool Active() const override { return Open_; }
  std::string ErrorText() const override { return Error_; }
  bool Waiting() const override { return Open_ && !Stream_; }
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return DeliveredSpan_; }

  // Times the device itself overran and was recovered (diagnostics).
  int64_t DeviceOverruns() const override { return PastXruns_ + (Stream_ ? Stream_->Xruns() : 0); }

private:
  int OpenStream();
  int OpenOn(const std::string &Device);
  // Moves the running stream to where it is wanted now.
  void Redirect();
  void DeliverFilled();
  void StreamEnded();
  void Close();
  bool Fail(const std::string &Text);

  std::unique_ptr<CaptureRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  // Declared after the ring and the signal, which its thread uses.
  std::unique_ptr<AlsaPcmStream> Stream_;  // null while the stream is lost
  StreamRevival Revival_;
  // While a chosen device is missing: looks for it every two seconds.
  QTimer ChosenReturn_;
  bool OnChosen_ = false;
  // Set by the recording thread when the stream ended by itself.
  std::atomic<int> EndError_{0};
  AlsaPcmFormat Format_;
  bool Open_ = false;
  std::string Error_;
  int KeptOut_ = 0;  // buffers the handler kept
  TSoundSpan DeliveredSpan_;
  bool Delivering_ = false;
  int64_t PastXruns_ = 0;
};
