#pragma once
// The recording side every sound path shares: the capture ring, its start,
// and the delivery of filled buffers to the owner on the user-interface
// thread. TBackend is the path's stream component over TAudioIn.

#include <memory>

#include "audio/buffer_handover.h"
#include "audio/capture_ring.h"
#include "audio/stream_lifecycle.h"

template <class TBackend>
class TCaptureComponent : public TBackend {
public:
  bool Start() override {
    TRingShape shape;
    if (!this->BeginStart(shape, [this] { DeliverFilled(); }))
      return false;
    // The old ring goes only now: a buffer kept by the handler stays
    // readable until the next start.
    Ring_ = std::make_unique<CaptureRing>(this->NumBuffers, shape.Frames, shape.Channels,
                                          this->FrameRate);
    Delivery_.Restart();
    return this->Life_.OpenFirst() && this->Life_.Launch();
  }
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return Delivery_.Span(); }

protected:
  using TBackend::TBackend;

  // After a delivery, before a loss is told.
  virtual void Delivered() {}
  // Sound from another device, or from after a loss, starts a fresh buffer.
  void StreamBreaks() override { Ring_->RestartPartialBuffer(); }

  std::unique_ptr<CaptureRing> Ring_;

private:
  void DeliverFilled() {
    // Buffers completed before a loss were recorded before it: they still
    // go out, then the loss is told.
    if (!Delivery_.Deliver(
            *Ring_, this->OnBufferFilled, this->NumBuffers, [this] { return this->StreamOpen(); },
            [this] { this->Life_.Close(); }))
      return;
    Delivered();
    this->Life_.TakeFailure();
  }

  TCaptureDelivery Delivery_;
};
