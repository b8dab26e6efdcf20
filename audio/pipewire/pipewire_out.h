#pragma once
// Wave output as a native PipeWire stream: the context's data thread copies
// the playback ring into each graph cycle's buffer; the ring's buffers are
// refilled on the user-interface thread.

#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/pipewire/pipewire_connection.h"
#include "audio/pipewire/pipewire_stream.h"
#include "audio/playback_ring.h"

class PipeWireOut final : public TAudioOut {
public:
  // Without a connection the component makes one of its own.
  explicit PipeWireOut(std::shared_ptr<PipeWireConnection> Connection = nullptr);
  ~PipeWireOut() override;
  PipeWireOut(const PipeWireOut &) = delete;
  PipeWireOut &operator=(const PipeWireOut &) = delete;

  bool Start() override;
  std::vector<TSoundDevice> Devices() override;
  void ChooseDevice(const std::string &Name) override;
  std::string DirectedDevice() const override { return Settings_.Device; }
  std::string DeviceInUse() const override { return InUse_; }
  bool Active() const override { return Stream_ != nullptr || Waiting_; }
  std::string ErrorText() const override { return Error_; }
  int64_t FilledBuffers() const override { return Filled_; }
  void TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) override;
  // Graph cycles that found the ring empty and played silence.
  int64_t Underruns() const override { return Ring_ ? Ring_->Gaps() : 0; }
  bool Waiting() const override { return Waiting_; }

private:
  static void Process(void *Self);  // data thread
  static void StateChanged(void *Self, pw_stream_state Old, pw_stream_state State,
                           const char *Error);  // event thread
  bool Fail(const std::string &Text);
  bool OpenStream(std::string &Error,
                  std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));
  void CloseStream();
  void RefillFinished();
  void HandleLoss();
  void AwaitServer();
  bool Reopen();
  std::string WantedDevice();
  void FollowChoice();
  void Redirect(const std::string &Device);
  bool NoteDeviceInUse();
  void RelinkIfStillUnlinked();

  std::shared_ptr<PipeWireConnection> Connection_;
  TPipeWireStreamSettings Settings_;
  pw_stream *Stream_ = nullptr;
  // What the data thread plays from: set once the ring is filled, so that a
  // stream being opened plays silence, not an empty ring counted as a gap.
  std::atomic<pw_stream *> Live_{nullptr};
  spa_hook Listener_{};
  uint32_t Node_ = SPA_ID_INVALID;
  std::unique_ptr<PlaybackRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  std::atomic<bool> Failed_{false};  // event thread -> user-interface thread
  bool Waiting_ = false;
  std::string Error_;
  std::string InUse_;
  int FrameBytes_ = 2;
  int64_t Filled_ = 0;
  int KeptOut_ = 0;
  bool Refilling_ = false;
  QTimer Unlinked_;  // as PipeWireIn's
};
