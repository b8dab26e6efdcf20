#pragma once
// Wave input through the desktop's sound server: the server's default source
// (or the device the user picked for this program), recorded by libpulse's
// event thread into the capture ring, buffers delivered on the
// user-interface thread.

#include <atomic>
#include <memory>

#include "audio/capture_component.h"
#include "audio/pulse/pulse_stream_component.h"

class PulseIn final : public TCaptureComponent<PulseStreamComponent<TAudioIn>> {
public:
  // Without a connection the component makes one of its own.
  explicit PulseIn(std::shared_ptr<PulseConnection> Connection = nullptr);
  ~PulseIn() override;

  // Times the server's buffer for the stream overflowed since the start.
  int64_t DeviceOverruns() const override { return ServerOverflows_.load(); }
  // What a waiting stream waits for is the server.
  bool ThroughSoundServer() const override { return true; }

private:
  static void Read(pa_stream *Stream, size_t Bytes, void *Self);
  static void Overflowed(pa_stream *Stream, void *Self);
  static void Moved(pa_stream *Stream, void *Self);
  void SetUp(const TRingShape &Shape) override;
  bool OpenStream(const std::string &Device, std::string &Error,
                  std::chrono::milliseconds Timeout) override;
  // A move the server made is told after the buffers recorded before it.
  void Delivered() override;
  // Reopened where it is wanted: a move the server made before is over.
  void StreamRedirected() override {
    if (OnMoved)
      OnMoved({});
  }

  std::atomic<int64_t> ServerOverflows_{0};
  std::atomic<bool> MovedPending_{false};  // event thread -> user-interface thread
  std::string OpenedOn_;                   // the source the stream was opened on
};
