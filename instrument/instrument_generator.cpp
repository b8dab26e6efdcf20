// The generator: the tone buffers, the amplitude and frequency positions and
// the automatic frequency sweep. The arithmetic lives in generator/: tone,
// amplitude_readout, frequency_readout, integer_text, sweep, output_limit.
#include <stdexcept>

#include "generator/amplitude_readout.h"
#include "generator/integer_text.h"
#include "generator/output_limit.h"
#include "generator/sweep.h"
#include "generator/tone.h"
#include "instrument/instrument.h"
#include "instrument/reading_record.h"
#include "instrument/typed_frequency.h"

bool TInstrument::FillOutputBuffer(void *Buffer, int32_t &Size) {
  auto *samples = static_cast<int16_t *>(Buffer);
  const int32_t count = Size / 2;
  const int64_t filled = AudioOut1->FilledBuffers();
  // The frame rate, frequency and amplitude are read for every sample: nothing
  // can change them inside one buffer, but nothing here assumes that either.
  for (int32_t i = 0; i < count; ++i)
    samples[i] = ToneSample(ToneIndex(count, filled, i), AudioOut1->FrameRate, ToneFrequency,
                            State().Amplitude);
  NoteOutputBuffer();
  TagPlayedBuffer();
  return true;
}

void TInstrument::SetAmplitudePosition(int32_t Position) {
  if (AmplitudeSlider.MoveTo(Position))
    ApplyAmplitudePosition();
}

void TInstrument::SetFrequencyPosition(int32_t Position) {
  if (FrequencySlider.MoveTo(Position))
    ApplyFrequencyPosition();
}

void TInstrument::RefreshAmplitudeReadout() {
  const AmplitudeReadout readout = AmplitudeReadoutFor(AmplitudeSlider.Position, State().SourceMultiplier);
  State().Amplitude = readout.Amplitude;
  State().SourceNeedleX = readout.SourceNeedleX;
  emit AmplitudeChanged();
}

QString TInstrument::SourceVoltageText() const {
  return QString::fromStdString(
      AmplitudeReadoutFor(AmplitudeSlider.Position, State().SourceMultiplier).VoltageText);
}

void TInstrument::ApplyAmplitudePosition() {
  RefreshAmplitudeReadout();
  // Refused while the output runs (the new amplitude is heard anyway, it is
  // read per sample); starts it if both attempts at start-up failed.
  AudioOut1->Start();
}

void TInstrument::ApplyFrequencyPosition() {
  ToneFrequency = FrequencySlider.Position;
  if (ToneFrequency < 20) {
    ToneFrequency = 20;
    // Applies the position once more, inside the call, for 20 Hz.
    SetFrequencyPosition(20);
  }
  emit FrequencyChanged();
}

int32_t TInstrument::ToneLimitHz() const { return OutputLimitHz(AudioOut1->FrameRate); }

bool TInstrument::SetToneFrequency(int32_t Hertz) {
  if (!ToneWithinOutput(Hertz, AudioOut1->FrameRate))
    return false;
  // As a sweep's step does: the slider goes as far as its range reaches, and
  // where that is its end, the tone keeps the frequency asked for.
  SetFrequencyPosition(Hertz);
  ToneFrequency = Hertz;
  emit FrequencyChanged();
  return true;
}

QString TInstrument::EnterToneFrequency(const QString &Text) {
  const TypedFrequency typed = ReadTypedFrequency(Text.toStdString(), ToneLimitHz());
  if (!typed.Hertz)
    return QString::fromStdString(typed.Refusal);
  SetToneFrequency(*typed.Hertz);
  return {};
}

void TInstrument::SetSweepEntries(const SweepEntryTexts &Entries) {
  if (Entries == SweepEntries_)
    return;
  SweepEntries_ = Entries;
  emit SweepEntriesChanged();
}

int32_t TInstrument::ReadEntry(QString SweepEntryTexts::*Entry, const char *Default) {
  if ((SweepEntries_.*Entry).isEmpty()) {
    SweepEntryTexts entries = SweepEntries_;
    entries.*Entry = QString::fromLatin1(Default);
    SetSweepEntries(entries);
  }
  // A text that is not a whole number ends the command with the conversion
  // error.
  const std::string text = (SweepEntries_.*Entry).toStdString();
  const std::optional<int32_t> value = IntegerFromText(text);
  if (!value)
    throw std::runtime_error(NotAnIntegerMessage(text));
  return *value;
}

void TInstrument::EndSweep() {
  State().SweepRunning = 0;
  SweepTimer->SetEnabled(false);
  emit SweepRunningChanged();
}

void TInstrument::StartOrStopSweep() {
  // All four entries are read, in this order, before anything else happens,
  // so a bad text leaves a running sweep running.
  ::SweepEntries entries;
  entries.Start = ReadEntry(&SweepEntryTexts::Start, "20");
  entries.End = ReadEntry(&SweepEntryTexts::End, "20");
  entries.Delay = ReadEntry(&SweepEntryTexts::Delay, "1");
  entries.Step = ReadEntry(&SweepEntryTexts::Step, "1");

  ProcessState &s = State();
  if (s.SweepRunning == 1) {
    EndSweep();
    EndSweepRecord();
    return;
  }

  const SweepPlan plan = PlanSweep(entries);
  if (!plan.Refusal.empty())
    throw std::runtime_error(plan.Refusal);

  SweepEntryTexts corrected = SweepEntries_;
  const auto writeBack = [](QString &Text, const std::optional<std::string> &Corrected) {
    if (Corrected)
      Text = QString::fromStdString(*Corrected);
  };
  writeBack(corrected.Start, plan.StartText);
  writeBack(corrected.End, plan.EndText);
  writeBack(corrected.Step, plan.StepText);
  writeBack(corrected.Delay, plan.DelayText);
  SetSweepEntries(corrected);
  s.SweepStart = plan.Start;
  s.SweepEnd = plan.End;
  s.SweepStep = plan.Step;
  s.SweepInterval = plan.Interval;
  s.SweepSteps = plan.Steps;
  s.SweepTicks = 0;
  // The sweep runs as planned all the same; only its sign says that its
  // last steps come out folded back to other frequencies, not their own.
  std::optional<int32_t> beyond;
  if (!SweepWithinOutput(plan, AudioOut1->FrameRate))
    beyond = ToneLimitHz();
  if (beyond != SweepBeyondOutput_) {
    SweepBeyondOutput_ = beyond;
    emit SweepBeyondOutputChanged();
  }
  // The start frequency plays from the next buffer; the slider and the
  // read-outs follow only with the first step.
  ToneFrequency = plan.Start;
  SweepTimer->SetEnabled(true);
  SweepTimer->SetInterval(s.SweepInterval);
  s.SweepRunning = 1;
  emit SweepRunningChanged();
  NoteSweepStep(0);
}

void TInstrument::StepSweep() {
  ProcessState &s = State();
  s.SweepTicks += 1;
  ToneFrequency = SweepFrequency(s.SweepStart, s.SweepTicks, s.SweepStep);
  // When the position, limited to 20..999, actually moves, it is applied
  // inside this call and becomes the frequency. Past 999 Hz it stays put and
  // the computed frequency is kept.
  SetFrequencyPosition(ToneFrequency);
  if (ToneFrequency < 20) {
    ToneFrequency = 20;
    SetFrequencyPosition(20);
  }
  emit FrequencyChanged();
  NoteSweepStep(s.SweepTicks);
  if (s.SweepTicks == s.SweepSteps)
    EndSweep();
}

void TInstrument::StopSweep() {
  // The generator keeps the frequency the sweep had reached.
  EndSweep();
  EndSweepRecord();
}
