#pragma once
// Wave input on the system's default input device through PortAudio.

#include <memory>

#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/capture_ring.h"
#include "audio/portaudio_session.h"
#include "audio/portaudio_stream.h"

class PortAudioIn final : public TAudioIn {
public:
  PortAudioIn() = default;
  ~PortAudioIn() override;

  bool Start() override;
  bool Active() const override { return Stream_ != nullptr; }
  std::string ErrorText() const override { return Error_; }
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }

  // Callbacks the host itself flagged as having lost input (diagnostics).
  int64_t HostOverflows() const { return HostOverflows_.load(std::memory_order_relaxed); }

private:
  static int Record(const void *Input, void *Output, unsigned long Frames,
                    const PaStreamCallbackTimeInfo *Time, PaStreamCallbackFlags Flags, void *Self);
  void DeliverFilled();
  bool Fail(const std::string &Text);
  static void Ended(void *Self);
  // The stream stopped by itself; the user-interface thread then closes it,
  // so that the component reads as stopped and a later start can reopen.
  std::atomic<bool> Ended_{false};

  PortAudioSession Session_;
  PaStream *Stream_ = nullptr;
  std::unique_ptr<CaptureRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  std::string Error_;
  int KeptOut_ = 0;  // buffers the handler kept
  bool Delivering_ = false;
  std::atomic<int64_t> HostOverflows_{0};
};
