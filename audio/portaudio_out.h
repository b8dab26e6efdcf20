#pragma once
// Wave output on the system's default output device through PortAudio.

#include <memory>

#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/playback_ring.h"
#include "audio/portaudio_session.h"
#include "audio/portaudio_stream.h"

class PortAudioOut final : public TAudioOut {
public:
  PortAudioOut() = default;
  ~PortAudioOut() override;

  bool Start() override;
  bool Active() const override { return Stream_ != nullptr; }
  std::string ErrorText() const override { return Error_; }
  int64_t FilledBuffers() const override { return Filled_; }
  int64_t Underruns() const override { return Ring_ ? Ring_->Gaps() : 0; }

  // Callbacks the host itself flagged as played late (diagnostics).
  int64_t HostUnderflows() const { return HostUnderflows_.load(std::memory_order_relaxed); }

private:
  static int Play(const void *Input, void *Output, unsigned long Frames,
                  const PaStreamCallbackTimeInfo *Time, PaStreamCallbackFlags Flags, void *Self);
  bool Fill(PlaybackRing &Ring, int Index);
  void RefillFinished();
  bool Fail(const std::string &Text);
  static void Ended(void *Self);
  // The stream stopped by itself; the user-interface thread then closes it,
  // so that the component reads as stopped and a later start can reopen.
  std::atomic<bool> Ended_{false};

  PortAudioSession Session_;
  PaStream *Stream_ = nullptr;
  std::unique_ptr<PlaybackRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  std::string Error_;
  int64_t Filled_ = 0;
  int KeptOut_ = 0;  // buffers whose refill returned False
  bool Refilling_ = false;
  std::atomic<int64_t> HostUnderflows_{0};
};
