#include "remote/scpi_executor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "remote/scpi_answer.h"

struct ScpiExecutor::Delivery {
  ScpiExecutor *Executor = nullptr;  // null once the executor is gone
  uint64_t Wait = 0;                 // the wait a delivery must belong to
};

namespace {
constexpr const char *Manufacturer = "TZ4";
constexpr const char *Model = "tz4panel";
constexpr const char *SerialNumber = "0";
constexpr const char *ScpiVersion = "1999.0";

bool NeedsNextReading(const ScpiParsedUnit &Unit) {
  switch (Unit.Command) {
  case ScpiCommand::MeasureVoltage:
  case ScpiCommand::MeasureCurrent:
  case ScpiCommand::Read:
  case ScpiCommand::MeasureFrequency:
  case ScpiCommand::MeasurePhase:
  case ScpiCommand::MeasurePower:
  case ScpiCommand::MeasureImpedance:
  case ScpiCommand::MeasureInductance:
  case ScpiCommand::MeasureCapacitance: return true;
  default: return false;
  }
}

std::string PairText(double First, double Second) {
  return ScpiNumberText(First) + "," + ScpiNumberText(Second);
}

std::optional<double> ValueOf(const std::optional<MeasuredValue> &Measured) {
  return Measured ? std::optional(Measured->Value) : std::nullopt;
}

std::optional<double> UncertaintyOf(const std::optional<MeasuredValue> &Measured) {
  return Measured ? std::optional(Measured->Uncertainty) : std::nullopt;
}

// A buffer without a fundamental reads as a reading of nothing: every
// value and everything derived from them is none.
const PhasorReading &ReadingOrNone(const std::optional<PhasorReading> &Phasor) {
  static const PhasorReading none;
  return Phasor ? *Phasor : none;
}

// The answer of a measuring query from the buffer's readings. Whatever the
// buffer gave no reading of is SCPI's not-a-number: a channel without a
// tone has no U1 or I1, and the phase, the power and the impedance need
// both.
std::string MeasuredText(ScpiCommand Command, const RemoteReading &Reading) {
  const std::optional<PhasorReading> &phasor = Reading.Phasor;
  const PhasorReading &p = ReadingOrNone(phasor);
  switch (Command) {
  case ScpiCommand::MeasureVoltage: return ScpiNumberText(Reading.Volts);
  case ScpiCommand::MeasureCurrent: return ScpiNumberText(Reading.Amperes);
  case ScpiCommand::Read: return PairText(Reading.Volts, Reading.Amperes);
  case ScpiCommand::MeasureFrequency:
    return ScpiNumberText(phasor ? std::optional(phasor->FrequencyHz) : std::nullopt);
  case ScpiCommand::MeasurePhase: return ScpiNumberText(ValueOf(p.PhaseDegrees));
  case ScpiCommand::MeasurePower: return ScpiNumberText(p.ActivePowerWatts());
  case ScpiCommand::MeasureImpedance:
    return ScpiNumberText(p.ImpedanceOhms()) + "," + ScpiNumberText(ValueOf(p.PhaseDegrees));
  case ScpiCommand::MeasureInductance: return ScpiNumberText(p.SeriesInductanceHenries());
  case ScpiCommand::MeasureCapacitance: return ScpiNumberText(p.SeriesCapacitanceFarads());
  default: return {};
  }
}

// u(U1), u(I1), u(φ), u(|Z|) of a buffer's fundamental, each none where
// the buffer gave no such reading.
std::string UncertaintiesText(const std::optional<PhasorReading> &Phasor) {
  const PhasorReading &p = ReadingOrNone(Phasor);
  const std::optional<double> uncertainties[] = {UncertaintyOf(p.Volts), UncertaintyOf(p.Amperes),
                                                 UncertaintyOf(p.PhaseDegrees),
                                                 UncertaintyOf(p.Impedance())};
  std::string text;
  for (const std::optional<double> &u : uncertainties)
    text += (text.empty() ? "" : ",") + ScpiNumberText(u);
  return text;
}

// Value rounded to a whole number (halves to even), when it fits 32 bits.
std::optional<int32_t> WholeNumber(double Value) {
  const double rounded = std::nearbyint(Value);
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(rounded);
}

// Value when it is a whole number that fits 32 bits. A suffix's scaling
// ("2000 ms") may leave a trace of binary rounding on a whole value; that
// much is forgiven, a real fraction is not.
std::optional<int32_t> ExactlyWhole(double Value) {
  const std::optional<int32_t> whole = WholeNumber(Value);
  constexpr double ScalingTrace = 1e-9;  // relative
  if (!whole || std::abs(Value - *whole) > ScalingTrace * std::max(1.0, std::abs(Value)))
    return std::nullopt;
  return whole;
}
}  // namespace

ScpiExecutor::ScpiExecutor(RemoteInstrument &Instrument, LineDoneHandler LineDone)
    : Instrument_(Instrument), LineDone_(std::move(LineDone)),
      Delivery_(std::make_shared<Delivery>()) {
  Delivery_->Executor = this;
}

ScpiExecutor::~ScpiExecutor() { Delivery_->Executor = nullptr; }

void ScpiExecutor::Run(std::string_view Line) {
  if (Waiting_)
    return;
  Units_ = ParseScpiLine(Line);
  Next_ = 0;
  Answers_.clear();
  Continue();
}

void ScpiExecutor::GiveUpWaiting() {
  if (!Waiting_)
    return;
  Waiting_ = false;
  ++Delivery_->Wait;  // a late delivery for this wait is ignored
  Errors_.Push(ScpiError::HardwareError);
  ++Next_;
  Continue();
}

void ScpiExecutor::Continue() {
  if (Running_)
    return;  // a reading delivered inside the request: the loop below goes on
  Running_ = true;
  while (Next_ < Units_.size()) {
    if (!RunUnit(Units_[Next_]))
      break;
    ++Next_;
  }
  Running_ = false;
  if (Waiting_ || Next_ < Units_.size())
    return;
  Units_.clear();
  std::optional<std::string> answer;
  for (std::size_t i = 0; i < Answers_.size(); ++i)
    answer = (i == 0 ? std::string() : *answer + ";") + Answers_[i];
  Answers_.clear();
  LineDone_(answer);
}

bool ScpiExecutor::RunUnit(const ScpiParsedUnit &Unit) {
  if (Unit.Error != ScpiError::None) {
    Errors_.Push(Unit.Error);
    return true;
  }
  if (NeedsNextReading(Unit)) {
    if (!NextReading_) {
      if (Waiting_)
        return false;
      Waiting_ = true;
      const uint64_t wait = ++Delivery_->Wait;
      std::weak_ptr<Delivery> delivery = Delivery_;
      Instrument_.RequestNextReading([delivery, wait](const RemoteReading &Reading) {
        const auto shared = delivery.lock();
        if (!shared || !shared->Executor || shared->Wait != wait)
          return;
        ScpiExecutor &executor = *shared->Executor;
        if (!executor.Waiting_)
          return;
        executor.Waiting_ = false;
        executor.NextReading_ = Reading;
        executor.Continue();
      });
      // Delivered inside the request: go on at once.
      if (!NextReading_)
        return false;
    }
    Answer(MeasuredText(Unit.Command, *NextReading_));
    NextReading_.reset();
    return true;
  }

  RemoteInstrument &in = Instrument_;
  switch (Unit.Command) {
  case ScpiCommand::Identify:
    Answer(std::string(Manufacturer) + "," + Model + "," + SerialNumber + "," + in.Version());
    break;
  case ScpiCommand::Reset: in.ResetGenerator(); break;
  case ScpiCommand::ClearStatus: Errors_.Clear(); break;
  case ScpiCommand::OperationComplete: Answer("1"); break;
  // Commands run one after another, each finished before the next: there
  // is nothing to wait for.
  case ScpiCommand::Wait: break;
  case ScpiCommand::ErrorNext: Answer(ScpiErrorAnswer(Errors_.Pop())); break;
  case ScpiCommand::Version: Answer(ScpiVersion); break;
  case ScpiCommand::Fetch: {
    const RemoteReading latest = in.LatestReading();
    Answer(PairText(latest.Volts, latest.Amperes));
    break;
  }
  case ScpiCommand::FetchUncertainty: Answer(UncertaintiesText(in.LatestReading().Phasor)); break;
  case ScpiCommand::Frequency:
    if (Unit.Query)
      Answer(ScpiIntegerText(in.Frequency()));
    else
      SetFrequency(*Unit.Value);
    break;
  case ScpiCommand::Amplitude:
    if (Unit.Query)
      Answer(ScpiNumberText(in.OutputVoltsAt(in.AmplitudePosition())));
    else
      SetAmplitude(*Unit.Value);
    break;
  case ScpiCommand::SweepStart:
  case ScpiCommand::SweepStop:
  case ScpiCommand::SweepStep:
  case ScpiCommand::SweepDwell:
    if (Unit.Query)
      Answer(*SweepValueText(Unit.Command));
    else
      SetSweepValue(Unit.Command, *Unit.Value);
    break;
  case ScpiCommand::Initiate: Initiate(); break;
  case ScpiCommand::Abort: in.AbortSweep(); break;
  case ScpiCommand::SweepState: Answer(in.SweepRunning() ? "1" : "0"); break;
  case ScpiCommand::FetchSweep: {
    std::string list;
    for (const RemoteSweepPoint &point : in.SweepPoints()) {
      if (!list.empty())
        list += ',';
      list += ScpiIntegerText(point.FrequencyHz) + "," + ScpiNumberText(point.Volts) + "," +
              ScpiNumberText(point.Amperes) + "," + ScpiNumberText(point.Ohms);
    }
    Answer(list);
    break;
  }
  default: break;
  }
  return true;
}

void ScpiExecutor::SetFrequency(double Hertz) {
  const std::optional<int32_t> whole = WholeNumber(Hertz);
  if (!whole || !Instrument_.FrequencyRange().Holds(*whole)) {
    Errors_.Push(ScpiError::DataOutOfRange);
    return;
  }
  Instrument_.SetFrequency(*whole);
}

// The slider position whose output voltage is nearest to Volts; a voltage
// beyond what the slider's ends give is out of range.
void ScpiExecutor::SetAmplitude(double Volts) {
  const RemoteRange range = Instrument_.AmplitudeRange();
  const double lowest = Instrument_.OutputVoltsAt(range.Min);
  const double highest = Instrument_.OutputVoltsAt(range.Max);
  if (!(Volts >= lowest && Volts <= highest)) {
    Errors_.Push(ScpiError::DataOutOfRange);
    return;
  }
  int32_t nearest = range.Min;
  double nearestDistance = std::abs(lowest - Volts);
  for (int32_t position = range.Min + 1; position <= range.Max; ++position) {
    const double distance = std::abs(Instrument_.OutputVoltsAt(position) - Volts);
    if (distance < nearestDistance) {
      nearest = position;
      nearestDistance = distance;
    }
  }
  Instrument_.SetAmplitudePosition(nearest);
}

namespace {
// The least value of each sweep setting the start button would keep as it
// is; a client is told instead of having its value corrected quietly.
constexpr int32_t LeastSweepFrequency = 20;  // Hz
constexpr int32_t LeastSweepStep = 1;        // Hz
constexpr int32_t LeastDwell = 1;            // s
// The dwell in milliseconds must fit 32 bits.
constexpr int32_t MostDwell = std::numeric_limits<int32_t>::max() / 1000;
}  // namespace

void ScpiExecutor::SetSweepValue(ScpiCommand Command, double Value) {
  // A dwell is whole seconds in the row's box; a fraction would be lost
  // there, so it is refused rather than rounded.
  const std::optional<int32_t> whole =
      Command == ScpiCommand::SweepDwell ? ExactlyWhole(Value) : WholeNumber(Value);
  RemoteSweepSettings settings = Instrument_.SweepSettings();
  int32_t least = LeastSweepFrequency;
  int32_t most = std::numeric_limits<int32_t>::max();
  int32_t *field = &settings.StartHz;
  switch (Command) {
  case ScpiCommand::SweepStop: field = &settings.StopHz; break;
  case ScpiCommand::SweepStep:
    field = &settings.StepHz;
    least = LeastSweepStep;
    break;
  case ScpiCommand::SweepDwell:
    field = &settings.DwellSeconds;
    least = LeastDwell;
    most = MostDwell;
    break;
  default: break;
  }
  if (!whole || *whole < least || *whole > most) {
    Errors_.Push(ScpiError::DataOutOfRange);
    return;
  }
  *field = *whole;
  Instrument_.SetSweepSettings(settings);
}

std::optional<std::string> ScpiExecutor::SweepValueText(ScpiCommand Command) const {
  const RemoteSweepSettings settings = Instrument_.SweepSettings();
  switch (Command) {
  case ScpiCommand::SweepStart: return ScpiIntegerText(settings.StartHz);
  case ScpiCommand::SweepStop: return ScpiIntegerText(settings.StopHz);
  case ScpiCommand::SweepStep: return ScpiIntegerText(settings.StepHz);
  case ScpiCommand::SweepDwell: return ScpiIntegerText(settings.DwellSeconds);
  default: return std::nullopt;
  }
}

void ScpiExecutor::Initiate() {
  if (Instrument_.SweepRunning()) {
    Errors_.Push(ScpiError::InitIgnored);
    return;
  }
  if (Instrument_.StartSweep()) {
    Errors_.Push(ScpiError::SettingsConflict);
    return;
  }
  // It runs as asked; the client learns which of its steps the output
  // does not play.
  if (const std::optional<int32_t> limit = Instrument_.SweepBeyondOutputLimit())
    Errors_.Push(SweepBeyondOutputError(*limit));
}
