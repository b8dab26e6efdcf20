#pragma once
// Wave input through the desktop's sound server: the server's default source
// (or the device the user picked for this program), recorded by libpulse's
// event thread into the capture ring, buffers delivered on the
// user-interface thread.

#include <atomic>
#include <memory>

#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/capture_ring.h"
#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_stream.h"

class PulseIn final : public TAudioIn {
public:
  // Without a connection the component makes one of its own.
  explicit PulseIn(std::shared_ptr<PulseConnection> Connection = nullptr);
  ~PulseIn() override;
  PulseIn(const PulseIn &) = delete;
  PulseIn &operator=(const PulseIn &) = delete;

  bool Start() override;
  std::vector<TSoundDevice> Devices() override;
  void ChooseDevice(const std::string &Name) override;
  std::string DirectedDevice() const override { return Settings_.Device; }
  std::string DeviceInUse() const override { return InUse_; }
  bool Active() const override { return Stream_ != nullptr || Waiting_; }
  std::string ErrorText() const override { return Error_; }
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return DeliveredSpan_; }
  // Times the server's buffer for the stream overflowed since the start.
  int64_t DeviceOverruns() const override { return ServerOverflows_.load(); }

  // Open without a stream, waiting for the server: from OnLost, or from a
  // start while no server answered yet, to OnRestored.
  bool Waiting() const override { return Waiting_; }
  bool ThroughSoundServer() const override { return true; }

private:
  static void Read(pa_stream *Stream, size_t Bytes, void *Self);
  static void StateChanged(pa_stream *Stream, void *Self);
  static void Overflowed(pa_stream *Stream, void *Self);
  static void Moved(pa_stream *Stream, void *Self);
  void HandleMoved();
  bool Fail(const std::string &Text);
  // At start the server may take its time; a reopen while the program runs
  // keeps the window waiting no longer than ReopenTimeout.
  bool OpenStream(std::string &Error,
                  std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));
  void CloseStream();
  void DeliverFilled();
  void HandleLoss();
  void AwaitServer();
  bool Reopen();
  // The chosen device while the server has it, else empty (the default).
  std::string WantedDevice();
  // After a device came or went or the stream was moved: the stream goes
  // where it is wanted, and the owner hears of any change.
  void FollowChoice();
  void Redirect(const std::string &Device);
  bool NoteDeviceInUse();  // true when it changed

  std::shared_ptr<PulseConnection> Connection_;
  TPulseStreamSettings Settings_;
  pa_stream *Stream_ = nullptr;
  std::unique_ptr<CaptureRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  std::atomic<bool> Failed_{false};  // event thread -> user-interface thread
  std::atomic<int64_t> ServerOverflows_{0};
  std::atomic<bool> MovedPending_{false};  // event thread -> user-interface thread
  std::string OpenedOn_;                   // the source the stream was opened on
  bool Waiting_ = false;
  std::string Error_;
  std::string InUse_;
  int FrameBytes_ = 4;
  int KeptOut_ = 0;  // buffers the handler kept
  TSoundSpan DeliveredSpan_;
  bool Delivering_ = false;
};
