#include "instrument/instrument_remote.h"

#include <QString>
#include <exception>

#include "instrument/instrument.h"
#include "instrument/program_version.h"
#include "generator/amplitude_readout.h"
#include "generator/integer_text.h"
#include "generator/output_limit.h"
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

// The number in a sweep entry as a sweep's start reads it: empty is the
// entry's default; a text that is no whole number reads as 0 here (the start
// refuses it).
int32_t EntryNumber(const QString &Text, int32_t Default) {
  if (Text.isEmpty())
    return Default;
  return IntegerFromText(Text.toStdString()).value_or(0);
}

// Moves Slider to Position as the user does: the position is applied also
// when it is already there (a click that leaves a slider in place), so the
// generator takes the position's value whatever the sweep left.
void MoveSlider(TInstrument &Instrument, SliderPosition TInstrument::*Slider,
                void (TInstrument::*Change)(), void (TInstrument::*Set)(int32_t),
                int32_t Position) {
  if ((Instrument.*Slider).Position == Position)
    (Instrument.*Change)();
  else
    (Instrument.*Set)(Position);
}
}  // namespace

InstrumentRemote::InstrumentRemote(TInstrument &Instrument) : Instrument_(Instrument) {}

std::string InstrumentRemote::Version() const { return ProgramVersion(); }

RemoteReading InstrumentRemote::LatestReading() const {
  const ProcessState &s = Instrument_.State();
  RemoteReading reading;
  reading.Volts = s.VoltageValue / MillivoltsPerVolt;
  reading.Amperes = s.CurrentValue / MilliamperesPerAmpere;
  reading.Phasor = s.Fundamental;
  return reading;
}

void InstrumentRemote::RequestNextReading(
    std::function<void(const RemoteReading &)> Deliver) {
  Requests_.push_back({std::move(Deliver), SteadyNowNs(), BuffersToPassWithoutTimes});
}

void InstrumentRemote::BufferMeasured(const TSoundSpan &Span) {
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

int32_t InstrumentRemote::Frequency() const { return Instrument_.ToneFrequency; }

RemoteRange InstrumentRemote::FrequencyRange() const {
  return {LowestToneHz, Instrument_.ToneLimitHz()};
}

void InstrumentRemote::SetFrequency(int32_t Hertz) { Instrument_.SetToneFrequency(Hertz); }

int32_t InstrumentRemote::AmplitudePosition() const { return Instrument_.AmplitudeSlider.Position; }

RemoteRange InstrumentRemote::AmplitudeRange() const {
  return {Instrument_.AmplitudeSlider.Minimum, Instrument_.AmplitudeSlider.Maximum};
}

void InstrumentRemote::SetAmplitudePosition(int32_t Position) {
  MoveSlider(Instrument_, &TInstrument::AmplitudeSlider, &TInstrument::ApplyAmplitudePosition,
             &TInstrument::SetAmplitudePosition, Position);
}

// The read-out's own value, so that a client and the user read one voltage
// (the source needle's formula differs from it by a few millivolts).
double InstrumentRemote::OutputVoltsAt(int32_t Position) const {
  const double multiplier = Instrument_.State().SourceMultiplier;
  const int32_t amplitude = AmplitudeReadoutFor(Position, multiplier).Amplitude;
  return OutputVolts(amplitude, multiplier);
}

// The entries' defaults are those a sweep's start writes into an empty one.
RemoteSweepSettings InstrumentRemote::SweepSettings() const {
  const SweepEntryTexts &entries = Instrument_.SweepEntries();
  RemoteSweepSettings settings;
  settings.StartHz = EntryNumber(entries.Start, 20);
  settings.StopHz = EntryNumber(entries.End, 20);
  settings.StepHz = EntryNumber(entries.Step, 1);
  settings.DwellSeconds = EntryNumber(entries.Delay, 1);
  return settings;
}

// Only an entry whose number changes is written, as the user would type it:
// an entry the client did not mean to change keeps its text.
void InstrumentRemote::SetSweepSettings(const RemoteSweepSettings &Settings) {
  const RemoteSweepSettings now = SweepSettings();
  SweepEntryTexts entries = Instrument_.SweepEntries();
  if (Settings.StartHz != now.StartHz)
    entries.Start = QString::number(Settings.StartHz);
  if (Settings.StopHz != now.StopHz)
    entries.End = QString::number(Settings.StopHz);
  if (Settings.StepHz != now.StepHz)
    entries.Step = QString::number(Settings.StepHz);
  if (Settings.DwellSeconds != now.DwellSeconds)
    entries.Delay = QString::number(Settings.DwellSeconds);
  Instrument_.SetSweepEntries(entries);
}

std::optional<std::string> InstrumentRemote::StartSweep() {
  if (SweepRunning())
    return "the sweep runs already";
  // The user's own start command: its refusal (an entry that holds no whole
  // number) goes to the client, not into an error box on the screen.
  try {
    Instrument_.StartOrStopSweep();
  } catch (const std::exception &refusal) {
    return std::string(refusal.what());
  }
  return std::nullopt;
}

void InstrumentRemote::AbortSweep() {
  if (!SweepRunning())
    return;
  try {
    Instrument_.StartOrStopSweep();  // its stop branch
  } catch (const std::exception &) {
    // An entry the user left with no whole number blocks the start/stop
    // command; stopping where the sweep is works all the same.
    Instrument_.StopSweep();
  }
}

bool InstrumentRemote::SweepRunning() const { return Instrument_.State().SweepRunning == 1; }

std::optional<int32_t> InstrumentRemote::SweepBeyondOutputLimit() const {
  return Instrument_.SweepBeyondOutputLimitHz();
}

std::vector<RemoteSweepPoint> InstrumentRemote::SweepPoints() const {
  std::vector<RemoteSweepPoint> points;
  for (const SweepPoint &point : Instrument_.SweepPointsRecorded()) {
    // A step whose input heard another frequency (beyond the output's limit,
    // a miswired loop, an unrelated tone) measured nothing at its own.
    if (!point.Measured() || point.ForeignInputHz())
      continue;
    // The fundamental's U1 and I1, true across frequency, as the plot
    // shows them (not a number for a channel without a tone); the meters'
    // readings only where no buffer had a tone.
    if (const std::optional<PhasorReading> phasor = point.Phasor()) {
      const auto value = [](const std::optional<MeasuredValue> &Measured) {
        return Measured ? std::optional(Measured->Value) : std::nullopt;
      };
      points.push_back({point.FrequencyHz, value(phasor->Volts), value(phasor->Amperes),
                        point.Ohms()});
    } else {
      points.push_back({point.FrequencyHz, point.Volts(), point.Amperes(), point.Ohms()});
    }
  }
  return points;
}

void InstrumentRemote::ResetGenerator() {
  AbortSweep();
  SetFrequency(StartFrequency);
  SetAmplitudePosition(StartAmplitudePosition);
}
