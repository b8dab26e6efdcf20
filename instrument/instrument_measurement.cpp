// The measurement pass: glue between the captured samples, the channel
// arithmetic, the input-level switching and the fundamental's phasors.
#include "instrument/instrument.h"
#include "measure/calibration.h"
#include "measure/capture.h"
#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "measure/level_switching.h"
#include "measure/phasor_calibration.h"
#include "measure/phasor_measurement.h"

bool TInstrument::InputBufferFilled(void *Buffer, int32_t &Size) {
  ProcessState &s = State();
  StoreInputBuffer(Buffer, Size, s.InputSamples);
  s.FundamentalDue = true;
  // The level is switched in the pass after a buffer arrives, so a change
  // since the last arrival happened while this buffer was being recorded.
  // A mixer that cannot tell its gains (its device away) leaves the buffer
  // without a scale.
  const std::optional<LineGains> gains = RecordingLineGains();
  s.BufferLineGains = !s.LineGainsAtBuffer || s.LineGainsAtBuffer == gains ? gains : std::nullopt;
  s.LineGainsAtBuffer = gains;
  NoteInputBuffer();
  NoteRecordedBuffer();
  PassDue();
  // The buffer goes straight back to the device for further recording.
  return true;
}

void TInstrument::MeasureVoltage() {
  ProcessState &s = State();
  const ChannelPass pass =
      MeasureChannel(VoltageChannel, AudioIn1->BufferSize, s.InputSamples, s.VoltageSamples);
  s.SampleCount = pass.Count;
  s.VoltagePeak = pass.Peak;

  // The level switch comes before the value on purpose: a switch applies its
  // new factors already to this pass (and to the current computed next),
  // although these samples were recorded at the old level.
  const InputLevelStep level =
      SwitchInputLevel({s.GainReduced, s.VoltageGain, s.CurrentGain}, s.VoltagePeak);
  s.GainReduced = level.State.GainReduced;
  s.VoltageGain = level.State.VoltageGain;
  s.CurrentGain = level.State.CurrentGain;
  // Without a recording line volume the factors still switch; only the
  // mixer setting is skipped.
  if (level.LineValue && RecordingLineVolume != nullptr)
    AudioMixer1->SetAllChannels(*RecordingLineVolume, *level.LineValue);

  // The user's multiplier scales whichever level's factor is in force.
  s.VoltageValue = VoltageValueOf(pass.SumOfSquares, pass.Count,
                                  CalibratedGain(s.VoltageGain, s.VoltageMultiplier));
}

void TInstrument::MeasureCurrent() {
  ProcessState &s = State();
  const ChannelPass pass =
      MeasureChannel(CurrentChannel, AudioIn1->BufferSize, s.InputSamples, s.CurrentSamples);
  s.SampleCount = pass.Count;
  s.CurrentValue = CurrentValueOf(pass.SumOfSquares, pass.Count,
                                  CalibratedGain(s.CurrentGain, s.CurrentMultiplier));
}

std::optional<LineGains> TInstrument::RecordingLineGains() const {
  // Without a recording line volume the level switch changes only the
  // meters' factors: the samples stay at the full level.
  if (RecordingLineVolume == nullptr || AudioMixer1 == nullptr)
    return LineGains{};
  const std::optional<double> voltage = AudioMixer1->AppliedGain(*RecordingLineVolume, 0);
  const std::optional<double> current = AudioMixer1->AppliedGain(*RecordingLineVolume, 1);
  if (!voltage || !current)
    return std::nullopt;
  return LineGains{*voltage, *current};
}

void TInstrument::MeasureFundamental() {
  ProcessState &s = State();
  // Once per buffer: every pass between two buffers would find the same.
  if (!s.FundamentalDue)
    return;
  s.FundamentalDue = false;
  // A buffer recorded while the level changed holds sound at both levels:
  // no single scale fits it.
  if (!s.BufferLineGains) {
    s.Fundamental.reset();
    return;
  }
  // Two bytes per sample, two samples per frame.
  const int32_t frames = AudioIn1->BufferSize / 4;
  const double rate = AudioIn1->FrameRate;
  const std::optional<FundamentalPhasors> phasors =
      MeasureFundamentalPhasors(s.InputSamples, frames, rate);
  if (!phasors) {
    s.Fundamental.reset();
    return;
  }
  const PhasorCalibration calibration{s.VoltageMultiplier, s.CurrentMultiplier,
                                      *s.BufferLineGains, s.ChannelPhaseDegrees};
  s.Fundamental = CalibratedPhasorReading(*phasors, calibration, rate);
}
