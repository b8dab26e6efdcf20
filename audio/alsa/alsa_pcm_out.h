#pragma once
// Wave output on ALSA's "default" device: a playback thread writes whole
// periods taken from the playback ring; finished buffers are refilled on the
// user-interface thread in ring order.

#include "audio/alsa/alsa_stream_component.h"
#include "audio/playback_component.h"

class AlsaPcmOut final : public TPlaybackComponent<AlsaStreamComponent<TAudioOut>> {
public:
  AlsaPcmOut();
  ~AlsaPcmOut() override;

  // Gaps in the queued sound plus underruns of the device itself.
  int64_t Underruns() const override { return (Ring_ ? Ring_->Gaps() : 0) + DeviceUnderruns(); }
  // Times the device itself ran dry and was recovered (diagnostics).
  int64_t DeviceUnderruns() const { return Xruns(); }

private:
  void SetUp(const TRingShape &Shape) override;
  bool RingPrimed() override;
  bool MovePeriod(int16_t *Samples, size_t Frames, int64_t SoundNs) override {
    return Ring_->Read(Samples, Frames, SoundNs) > 0;
  }
  // A stream opened by a start plays once its ring is filled; one reopened
  // after a loss or on another device plays on at once from the buffer and
  // sample where the last one stopped.
  bool StartsAtOpen() const override { return Primed_; }
  // Buffers that finished before a loss are refilled while the stream
  // waits, so that it plays on at once when it is back.
  bool MayRefill() override { return Life_.Active(); }

  bool Primed_ = false;
};
