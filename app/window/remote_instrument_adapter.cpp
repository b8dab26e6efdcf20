#include "app/window/remote_instrument_adapter.h"

#include <QString>
#include <exception>

#include "app/process/program_version.h"
#include "app/window/main_window.h"
#include "generator/amplitude_readout.h"
#include "generator/integer_text.h"
#include "meters/meter_ranges.h"
#include "record/sweep_record.h"

namespace {
constexpr double MillivoltsPerVolt = 1000.0;
constexpr double MilliamperesPerAmpere = 1000.0;
// Without the buffers' times: the buffer measured next may be one already
// being recorded at the request, or even one waiting for its pass; the one
// after the next is surely recorded later.
constexpr int BuffersToPassWithoutTimes = 1;
// The generator's start values.
constexpr int32_t StartFrequency = 50;         // Hz
constexpr int32_t StartAmplitudePosition = 30;

// The number in a sweep box as the start button reads it: empty is the
// box's default; a text that is no whole number reads as 0 here (the start
// button refuses it).
int32_t BoxNumber(const TEdit &Box, int32_t Default) {
  const QString text = Box.Text();
  if (text.isEmpty())
    return Default;
  return IntegerFromText(text.toStdString()).value_or(0);
}

void SetBoxNumber(TEdit &Box, int32_t Value) { Box.SetText(QString::number(Value)); }

// Moves Slider to Position as the user does: the change handler runs also
// when the slider is already there (a click that leaves it in place), so the
// generator takes the slider's value whatever the sweep left.
void MoveSlider(TTrackBar &Slider, int32_t Position) {
  if (Slider.Position() == Position) {
    if (Slider.OnChange)
      Slider.OnChange();
  } else {
    Slider.SetPosition(Position);
  }
}
}  // namespace

RemoteInstrumentAdapter::RemoteInstrumentAdapter(TForm1 &Form) : Form_(Form) {}

std::string RemoteInstrumentAdapter::Version() const { return ProgramVersion(); }

RemoteReading RemoteInstrumentAdapter::LatestReading() const {
  const ProcessState &s = Form_.State();
  RemoteReading reading;
  reading.Volts = s.VoltageValue / MillivoltsPerVolt;
  reading.Amperes = s.CurrentValue / MilliamperesPerAmpere;
  reading.Phasor = s.Fundamental;
  return reading;
}

void RemoteInstrumentAdapter::RequestNextReading(
    std::function<void(const RemoteReading &)> Deliver) {
  Requests_.push_back({std::move(Deliver), SteadyNowNs(), BuffersToPassWithoutTimes});
}

void RemoteInstrumentAdapter::BufferMeasured(const TSoundSpan &Span) {
  std::vector<std::function<void(const RemoteReading &)>> due;
  for (auto request = Requests_.begin(); request != Requests_.end();) {
    // A buffer that began before the request may hold sound from before a
    // change the client had just made.
    const bool recordedAfter =
        Span.Known() ? Span.StartNs >= request->AskedNs : request->BuffersToPass-- <= 0;
    if (recordedAfter) {
      due.push_back(std::move(request->Deliver));
      request = Requests_.erase(request);
    } else {
      ++request;
    }
  }
  if (due.empty())
    return;
  // Not inside the measurement pass: a delivery runs the client's next
  // commands, which may move sliders and start sweeps.
  QMetaObject::invokeMethod(
      &Deliveries_,
      [due = std::move(due), reading = LatestReading()] {
        for (const auto &deliver : due)
          deliver(reading);
      },
      Qt::QueuedConnection);
}

int32_t RemoteInstrumentAdapter::Frequency() const { return Form_.ToneFrequency; }

RemoteRange RemoteInstrumentAdapter::FrequencyRange() const {
  return {Form_.TrackBar2->minimum(), Form_.TrackBar2->maximum()};
}

void RemoteInstrumentAdapter::SetFrequency(int32_t Hertz) { MoveSlider(*Form_.TrackBar2, Hertz); }

int32_t RemoteInstrumentAdapter::AmplitudePosition() const { return Form_.TrackBar1->Position(); }

RemoteRange RemoteInstrumentAdapter::AmplitudeRange() const {
  return {Form_.TrackBar1->minimum(), Form_.TrackBar1->maximum()};
}

void RemoteInstrumentAdapter::SetAmplitudePosition(int32_t Position) {
  MoveSlider(*Form_.TrackBar1, Position);
}

double RemoteInstrumentAdapter::OutputVoltsAt(int32_t Position) const {
  const double multiplier = Form_.State().SourceMultiplier;
  const int32_t amplitude = AmplitudeReadoutFor(Position, multiplier).Amplitude;
  return SourceVoltage(amplitude, multiplier) / MillivoltsPerVolt;
}

// The boxes' defaults are those the start button writes into an empty box.
RemoteSweepSettings RemoteInstrumentAdapter::SweepSettings() const {
  RemoteSweepSettings settings;
  settings.StartHz = BoxNumber(*Form_.Edit206, 20);
  settings.StopHz = BoxNumber(*Form_.Edit216, 20);
  settings.StepHz = BoxNumber(*Form_.Edit223, 1);
  settings.DwellSeconds = BoxNumber(*Form_.Edit222, 1);
  return settings;
}

// Only a box whose number changes is written, as the user would type it: a
// box the client did not mean to change keeps its text.
void RemoteInstrumentAdapter::SetSweepSettings(const RemoteSweepSettings &Settings) {
  const RemoteSweepSettings now = SweepSettings();
  if (Settings.StartHz != now.StartHz)
    SetBoxNumber(*Form_.Edit206, Settings.StartHz);
  if (Settings.StopHz != now.StopHz)
    SetBoxNumber(*Form_.Edit216, Settings.StopHz);
  if (Settings.StepHz != now.StepHz)
    SetBoxNumber(*Form_.Edit223, Settings.StepHz);
  if (Settings.DwellSeconds != now.DwellSeconds)
    SetBoxNumber(*Form_.Edit222, Settings.DwellSeconds);
}

std::optional<std::string> RemoteInstrumentAdapter::StartSweep() {
  if (SweepRunning())
    return "the sweep runs already";
  // The start button's own handler, called directly: its refusal (a box
  // that holds no whole number) goes to the client, not into an error box
  // on the screen.
  try {
    Form_.Button203Click(&Form_);
  } catch (const std::exception &refusal) {
    return std::string(refusal.what());
  }
  return std::nullopt;
}

void RemoteInstrumentAdapter::AbortSweep() {
  if (!SweepRunning())
    return;
  try {
    Form_.Button203Click(&Form_);  // its stop branch
  } catch (const std::exception &) {
    // A box the user left with no whole number blocks the stop button; the
    // row's "zrušit" stops the sweep all the same.
    Form_.Button204Click(&Form_);
  }
}

bool RemoteInstrumentAdapter::SweepRunning() const { return Form_.State().SweepRunning == 1; }

std::vector<RemoteSweepPoint> RemoteInstrumentAdapter::SweepPoints() const {
  std::vector<RemoteSweepPoint> points;
  for (const SweepPoint &point : Form_.SweepPointsRecorded()) {
    if (!point.Measured())
      continue;
    // The fundamental's U1 and I1, true across frequency, as the plot
    // shows them; the meters' readings only where no buffer had a tone.
    if (const std::optional<PhasorReading> phasor = point.Phasor())
      points.push_back({point.FrequencyHz, phasor->Volts, phasor->Amperes, point.Ohms()});
    else
      points.push_back({point.FrequencyHz, point.Volts(), point.Amperes(), point.Ohms()});
  }
  return points;
}

void RemoteInstrumentAdapter::ResetGenerator() {
  AbortSweep();
  SetFrequency(StartFrequency);
  SetAmplitudePosition(StartAmplitudePosition);
}
