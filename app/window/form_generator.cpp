// The main window's generator handlers: the tone buffers, the amplitude and
// frequency sliders and the automatic frequency sweep. The arithmetic lives in
// generator/: tone, amplitude_readout, frequency_readout, integer_text, sweep.
#include <QString>
#include <stdexcept>

#include "app/window/main_window.h"
#include "generator/amplitude_readout.h"
#include "generator/frequency_readout.h"
#include "generator/integer_text.h"
#include "generator/sweep.h"
#include "generator/tone.h"

namespace {
QString Text(const std::string &Utf8) { return QString::fromStdString(Utf8); }

void ShowFrequency(TForm1 &Form, int32_t Hertz) {
  const FrequencyReadout readout = FrequencyReadoutFor(Hertz);
  Form.Panel5->SetCaption(Text(readout.PanelText));
  Form.Panel18->SetCaption(Text(readout.SliderCaption));
}

void StopSweep(TForm1 &Form) {
  Form.Button203->SetCaption(QStringLiteral("start"));
  Form.State().SweepRunning = 0;
  Form.Timer1->SetEnabled(false);
}

// An empty box gets its default written into it before it is read; a text
// that is not a whole number ends the command with the conversion error.
int32_t ReadBox(TEdit &Box, const char *Default) {
  if (Box.Text().isEmpty())
    Box.SetText(QString::fromLatin1(Default));
  const std::string text = Box.Text().toStdString();
  const std::optional<int32_t> value = IntegerFromText(text);
  if (!value)
    throw std::runtime_error(NotAnIntegerMessage(text));
  return *value;
}

void WriteBack(TEdit &Box, const std::optional<std::string> &Corrected) {
  if (Corrected)
    Box.SetText(Text(*Corrected));
}
}  // namespace

bool TForm1::AudioOut1FillBuffer(void *Buffer, int32_t &Size) {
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

void TForm1::RefreshAmplitudeReadout() {
  const AmplitudeReadout readout = AmplitudeReadoutFor(TrackBar1->Position(), State().SourceMultiplier);
  State().Amplitude = readout.Amplitude;
  State().SourceNeedleX = readout.SourceNeedleX;
  ShowSourceVoltage();
}

void TForm1::ShowSourceVoltage() {
  const QString text =
      Text(AmplitudeReadoutFor(TrackBar1->Position(), State().SourceMultiplier).VoltageText);
  Panel10->SetCaption(text);
  Panel6->SetCaption(text);
}

void TForm1::TrackBar1Change(QObject *) {
  RefreshAmplitudeReadout();
  // Refused while the output runs (the new amplitude is heard anyway, it is
  // read per sample); starts it if both attempts at start-up failed.
  AudioOut1->Start();
}

void TForm1::TrackBar2Change(QObject *) {
  ToneFrequency = TrackBar2->Position();
  if (ToneFrequency < 20) {
    ToneFrequency = 20;
    // Runs this handler once more, inside the call, for 20 Hz.
    TrackBar2->SetPosition(20);
  }
  ShowFrequency(*this, ToneFrequency);
}

void TForm1::Button203Click(QObject *) {
  // All four boxes are read, in this order, before anything else happens, so
  // a bad text leaves a running sweep running.
  SweepEntries entries;
  entries.Start = ReadBox(*Edit206, "20");
  entries.End = ReadBox(*Edit216, "20");
  entries.Delay = ReadBox(*Edit222, "1");
  entries.Step = ReadBox(*Edit223, "1");

  ProcessState &s = State();
  if (s.SweepRunning == 1) {
    StopSweep(*this);
    SweepStopped();
    return;
  }

  const SweepPlan plan = PlanSweep(entries);
  if (!plan.Refusal.empty())
    throw std::runtime_error(plan.Refusal);

  Button203->SetCaption(QStringLiteral("stop"));
  WriteBack(*Edit206, plan.StartText);
  WriteBack(*Edit216, plan.EndText);
  WriteBack(*Edit223, plan.StepText);
  WriteBack(*Edit222, plan.DelayText);
  s.SweepStart = plan.Start;
  s.SweepEnd = plan.End;
  s.SweepStep = plan.Step;
  s.SweepInterval = plan.Interval;
  s.SweepSteps = plan.Steps;
  s.SweepTicks = 0;
  // The start frequency plays from the next buffer; the slider and the
  // read-outs follow only with the first step.
  ToneFrequency = plan.Start;
  Timer1->SetEnabled(true);
  Timer1->SetInterval(s.SweepInterval);
  s.SweepRunning = 1;
  SweepStepSet(0);
}

void TForm1::Timer1Timer(QObject *) {
  ProcessState &s = State();
  s.SweepTicks += 1;
  ToneFrequency = SweepFrequency(s.SweepStart, s.SweepTicks, s.SweepStep);
  // When the slider, limited to 20..999, actually moves, TrackBar2Change runs
  // inside this call and takes the slider's position as the frequency. Past
  // 999 Hz the slider stays put and the computed frequency is kept.
  TrackBar2->SetPosition(ToneFrequency);
  if (ToneFrequency < 20) {
    ToneFrequency = 20;
    TrackBar2->SetPosition(20);
  }
  ShowFrequency(*this, ToneFrequency);
  SweepStepSet(s.SweepTicks);
  if (s.SweepTicks == s.SweepSteps)
    StopSweep(*this);
}

void TForm1::Button204Click(QObject *) {
  Panel215->hide();
  // The generator keeps the frequency the sweep had reached.
  StopSweep(*this);
  SweepStopped();
}
