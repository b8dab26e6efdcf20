#pragma once
// Wave input as a native PipeWire stream: the session's default source (or
// the device the user picked for this program), copied on the context's data
// thread into the capture ring, buffers delivered on the user-interface
// thread.

#include <memory>

#include "audio/buffer_handover.h"
#include "audio/capture_ring.h"
#include "audio/pipewire/pipewire_stream_component.h"

class PipeWireIn final : public PipeWireStreamComponent<TAudioIn> {
public:
  // Without a connection the component makes one of its own.
  explicit PipeWireIn(std::shared_ptr<PipeWireConnection> Connection = nullptr);
  ~PipeWireIn() override;
  PipeWireIn(const PipeWireIn &) = delete;
  PipeWireIn &operator=(const PipeWireIn &) = delete;

  bool Start() override;
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return Delivery_.Span(); }
  bool ThroughSoundServer() const override { return true; }

private:
  static void Process(void *Self);  // data thread
  void DeliverFilled();

  void StreamBreaks() override { Ring_->RestartPartialBuffer(); }
  void StreamOpened() override { OpenedOn_ = Life_.DeviceInUse(); }
  // Reopened where it is wanted: a move the session made before is over.
  void StreamRedirected() override {
    if (OnMoved)
      OnMoved({});
  }
  void DeviceInUseChanged() override;

  std::unique_ptr<CaptureRing> Ring_;
  std::string OpenedOn_;  // the first device the stream was linked to
  int FrameBytes_ = 4;
  TCaptureDelivery Delivery_;
};
