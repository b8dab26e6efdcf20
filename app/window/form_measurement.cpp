// The main window's measurement handlers: glue between the captured samples,
// the channel arithmetic, the input-level switching and the read-outs.
#include "app/window/main_window.h"
#include "measure/calibration.h"
#include "measure/capture.h"
#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "measure/level_switching.h"
#include "measure/readout_text.h"

bool TForm1::AudioIn1BufferFilled(void *Buffer, int32_t &Size) {
  StoreInputBuffer(Buffer, Size, State().InputSamples);
  NoteInputBuffer();
  NoteRecordedBuffer();
  // The buffer goes straight back to the device for further recording.
  return true;
}

void TForm1::MeasureVoltage() {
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
  if (level.LineLeftValue && RecordingLineVolume != nullptr)
    AudioMixer1->SetLeft(*RecordingLineVolume, *level.LineLeftValue);

  // The user's multiplier scales whichever level's factor is in force.
  s.VoltageValue = VoltageValueOf(pass.SumOfSquares, pass.Count,
                                  CalibratedGain(s.VoltageGain, s.VoltageMultiplier));
  // Written on every pass, also while the read-out is hidden, so it is
  // current the moment the menu shows it.
  Panel2->SetCaption(QString::fromStdString(VoltageReadout(s.VoltageValue)));
}

void TForm1::MeasureCurrent() {
  ProcessState &s = State();
  const ChannelPass pass =
      MeasureChannel(CurrentChannel, AudioIn1->BufferSize, s.InputSamples, s.CurrentSamples);
  s.SampleCount = pass.Count;
  s.CurrentValue = CurrentValueOf(pass.SumOfSquares, pass.Count,
                                  CalibratedGain(s.CurrentGain, s.CurrentMultiplier));
  Panel3->SetCaption(QString::fromStdString(CurrentReadout(s.CurrentValue)));
}
