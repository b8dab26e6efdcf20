#pragma once
// Wave input on ALSA's "default" device: a recording thread reads whole
// periods into the capture ring; full buffers go to the user-interface thread.

#include <memory>

#include "audio/alsa/alsa_stream_component.h"
#include "audio/buffer_handover.h"
#include "audio/capture_ring.h"

class AlsaPcmIn final : public AlsaStreamComponent<TAudioIn> {
public:
  AlsaPcmIn();
  ~AlsaPcmIn() override;

  bool Start() override;
  int64_t Overruns() const override { return Ring_ ? Ring_->DroppedFrames() : 0; }
  TSoundSpan FilledBufferSpan() const override { return Delivery_.Span(); }
  // Times the device itself overran and was recovered (diagnostics).
  int64_t DeviceOverruns() const override { return Xruns(); }

private:
  bool MovePeriod(int16_t *Samples, size_t Frames, int64_t SoundNs) override {
    return Ring_->Write(Samples, Frames, SoundNs) > 0;
  }
  // Sound from another device, or from after a loss, starts a fresh buffer.
  void StreamBreaks() override { Ring_->RestartPartialBuffer(); }
  void DeliverFilled();

  std::unique_ptr<CaptureRing> Ring_;
  TCaptureDelivery Delivery_;
};
