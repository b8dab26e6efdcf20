#pragma once
// Wave input on ALSA's "default" device: a recording thread reads whole
// periods into the capture ring; full buffers go to the user-interface thread.

#include "audio/alsa/alsa_stream_component.h"
#include "audio/capture_component.h"

class AlsaPcmIn final : public TCaptureComponent<AlsaStreamComponent<TAudioIn>> {
public:
  AlsaPcmIn();
  ~AlsaPcmIn() override;

  // Times the device itself overran and was recovered (diagnostics).
  int64_t DeviceOverruns() const override { return Xruns(); }

private:
  void SetUp(const TRingShape &Shape) override;
  bool MovePeriod(int16_t *Samples, size_t Frames, int64_t SoundNs) override {
    return Ring_->Write(Samples, Frames, SoundNs) > 0;
  }
};
