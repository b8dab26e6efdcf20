#pragma once
// Wave input through the desktop's sound server: the server's default source
// (or the device the user picked for this program), recorded by libpulse's
// event thread into the capture ring, buffers delivered on the
// user-interface thread.

#include <atomic>
#include <memory>

#include "audio/buffer_handover.h"
#include "audio/capture_ring.h"
#include "audio/pulse/pulse_stream_component.h"

class PulseIn final : public PulseStreamComponent<TAudioIn> {
public:
  // Without a connection the component makes one of its own.
  explicit PulseIn(std::shared_ptr<PulseConnection> Connection = nullptr);
  ~PulseIn() override;
  PulseIn(const PulseIn &) = delete;
  PulseIn &operator=(const PulseIn &) = delete;

  bool Start() override;
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return Delivery_.Span(); }
  // Times the server's buffer for the stream overflowed since the start.
  int64_t DeviceOverruns() const override { return ServerOverflows_.load(); }
  // What a waiting stream waits for is the server.
  bool ThroughSoundServer() const override { return true; }

private:
  static void Read(pa_stream *Stream, size_t Bytes, void *Self);
  static void Overflowed(pa_stream *Stream, void *Self);
  static void Moved(pa_stream *Stream, void *Self);
  void HandleMoved();
  void DeliverFilled();

  bool OpenStream(const std::string &Device, std::string &Error,
                  std::chrono::milliseconds Timeout) override;
  // No stream writes into the ring now; a buffer begun before starts again
  // with the first sound after.
  void StreamBreaks() override { Ring_->RestartPartialBuffer(); }
  // Reopened where it is wanted: a move the server made before is over.
  void StreamRedirected() override {
    if (OnMoved)
      OnMoved({});
  }

  std::unique_ptr<CaptureRing> Ring_;
  std::atomic<int64_t> ServerOverflows_{0};
  std::atomic<bool> MovedPending_{false};  // event thread -> user-interface thread
  std::string OpenedOn_;                   // the source the stream was opened on
  int FrameBytes_ = 4;
  TCaptureDelivery Delivery_;
};
