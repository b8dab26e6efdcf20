#pragma once
// Wave input as a native PipeWire stream: the session's default source (or
// the device the user picked for this program), copied on the context's data
// thread into the capture ring, buffers delivered on the user-interface
// thread.

#include <QTimer>
#include <atomic>
#include <memory>

#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/capture_ring.h"
#include "audio/pipewire/pipewire_connection.h"
#include "audio/pipewire/pipewire_stream.h"

class PipeWireIn final : public TAudioIn {
public:
  // Without a connection the component makes one of its own.
  explicit PipeWireIn(std::shared_ptr<PipeWireConnection> Connection = nullptr);
  ~PipeWireIn() override;
  PipeWireIn(const PipeWireIn &) = delete;
  PipeWireIn &operator=(const PipeWireIn &) = delete;

  bool Start() override;
  std::vector<TSoundDevice> Devices() override;
  void ChooseDevice(const std::string &Name) override;
  std::string DirectedDevice() const override { return Settings_.Device; }
  std::string DeviceInUse() const override { return InUse_; }
  bool Active() const override { return Stream_ != nullptr || Waiting_; }
  std::string ErrorText() const override { return Error_; }
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return DeliveredSpan_; }
  bool Waiting() const override { return Waiting_; }
  bool ThroughSoundServer() const override { return true; }

private:
  static void Process(void *Self);  // data thread
  static void StateChanged(void *Self, pw_stream_state Old, pw_stream_state State,
                           const char *Error);  // event thread
  bool Fail(const std::string &Text);
  bool OpenStream(std::string &Error,
                  std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));
  void CloseStream();
  void DeliverFilled();
  void HandleLoss();
  void AwaitServer();
  bool Reopen();
  std::string WantedDevice();
  void FollowChoice();
  void Redirect(const std::string &Device);
  bool NoteDeviceInUse();
  void TellMoved();
  void RelinkIfStillUnlinked();

  std::shared_ptr<PipeWireConnection> Connection_;
  TPipeWireStreamSettings Settings_;
  pw_stream *Stream_ = nullptr;         // user-interface thread, lock held to change
  std::atomic<pw_stream *> Live_{nullptr};  // what the data thread reads from
  spa_hook Listener_{};
  uint32_t Node_ = SPA_ID_INVALID;
  std::unique_ptr<CaptureRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  std::atomic<bool> Failed_{false};  // event thread -> user-interface thread
  std::string OpenedOn_;  // the first device the stream was linked to
  bool Waiting_ = false;
  std::string Error_;
  std::string InUse_;
  int FrameBytes_ = 4;
  int KeptOut_ = 0;
  TSoundSpan DeliveredSpan_;
  bool Delivering_ = false;
  // A stream left without a link (the session manager restarted and does
  // not link streams it found running) is opened afresh after a while.
  QTimer Unlinked_;
};
