#include "record/sweep_record.h"

#include <cmath>
#include <numbers>

#include "record/csv_text.h"

namespace {
constexpr int FrequencyDecimals = 3;
constexpr int VoltDecimals = 6;
constexpr int AmpereDecimals = 7;
constexpr int DegreeDecimals = 2;
constexpr int OhmDecimals = 4;
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

std::string Text(const std::optional<double> &Value, int Decimals) {
  return Value ? DecimalText(*Value, Decimals) : std::string();
}
}  // namespace

const char *const SweepNoMeasurementNote = "bez měření";
const char *const SweepOhmsFromMetersNote = "|Z| z voltmetru a ampérmetru";

// U1 and I1 are the means of the buffers' values, as the meters' U and I
// are; |Z| is their ratio, so one buffer with a small I1 cannot pull it far
// as a mean of ratios would. The phase is the argument of the mean complex
// power U1·I1·e^{jφ}: a circular mean, so that -179° and +179° give 180°
// and not 0°, in which a buffer of low level, whose phase is mostly noise,
// counts for little.
std::optional<PhasorReading> SweepPoint::Phasor() const {
  if (PhasorBuffers <= 0)
    return std::nullopt;
  PhasorReading mean;
  mean.FrequencyHz = PhasorFrequencySum / PhasorBuffers;
  mean.Volts = MeasuredValue{PhasorVoltsSum / PhasorBuffers, 0.0};
  mean.Amperes = MeasuredValue{PhasorAmperesSum / PhasorBuffers, 0.0};
  double degrees = std::atan2(PowerImaginarySum, PowerRealSum) * DegreesPerRadian;
  if (degrees <= -180.0)
    degrees += 360.0;
  mean.PhaseDegrees = MeasuredValue{degrees, 0.0};
  return mean;
}

std::optional<double> SweepPoint::Ohms() const {
  if (const std::optional<PhasorReading> phasor = Phasor())
    return phasor->ImpedanceOhms();
  if (!Measured() || !(Amperes() > 0.0))
    return std::nullopt;
  return Volts() / Amperes();
}

void SweepRecord::Begin(int32_t Run, const SweepSettings &Settings) {
  Run_ = Run;
  Settings_ = Settings;
  Points_.clear();
}

void SweepRecord::StepSet(int32_t Step, int32_t FrequencyHz) {
  SweepPoint point;
  point.Step = Step;
  point.FrequencyHz = FrequencyHz;
  Points_.push_back(point);
}

std::optional<size_t> SweepRecord::Add(const ToneTag &Tone, double Volts, double Amperes,
                                       const std::optional<PhasorReading> &Phasor) {
  if (Tone.SweepRun != Run_ || Run_ == 0)
    return std::nullopt;
  // A buffer is heard a moment after its tone was played: its step is the
  // last one or close to it, so the search starts from the end.
  for (size_t i = Points_.size(); i-- > 0;) {
    SweepPoint &point = Points_[i];
    if (point.Step != Tone.SweepStep)
      continue;
    if (point.FrequencyHz != Tone.FrequencyHz)
      return std::nullopt;
    point.Buffers += 1;
    point.VoltsSum += Volts;
    point.AmperesSum += Amperes;
    if (Phasor && Phasor->PhaseKnown()) {
      const double apparent = Phasor->Volts->Value * Phasor->Amperes->Value;
      point.PhasorBuffers += 1;
      point.PhasorFrequencySum += Phasor->FrequencyHz;
      point.PhasorVoltsSum += Phasor->Volts->Value;
      point.PhasorAmperesSum += Phasor->Amperes->Value;
      point.PowerRealSum += apparent * std::cos(Phasor->PhaseRadians());
      point.PowerImaginarySum += apparent * std::sin(Phasor->PhaseRadians());
    }
    return i;
  }
  return std::nullopt;
}

std::vector<std::string> SweepTableHeader() {
  return {"frekvence [Hz]", "frekvence vstupu [Hz]", "U1 [V]",        "I1 [A]",
          "fáze φ [°]",     "impedance |Z| [Ω]",     "odpor R [Ω]",   "reaktance X [Ω]",
          "voltmetr U [V]", "ampérmetr I [A]",       "poznámka"};
}

std::vector<std::string> SweepTableRow(const SweepPoint &Point) {
  std::vector<std::string> row{std::to_string(Point.FrequencyHz)};
  if (!Point.Measured()) {
    row.resize(SweepTableHeader().size() - 1);
    row.push_back(SweepNoMeasurementNote);
    return row;
  }
  const std::optional<PhasorReading> phasor = Point.Phasor();
  std::optional<double> hertz, volts, amperes, degrees, resistance, reactance;
  if (phasor) {
    hertz = phasor->FrequencyHz;
    volts = phasor->Volts->Value;
    amperes = phasor->Amperes->Value;
    degrees = phasor->PhaseDegrees->Value;
    resistance = phasor->ResistanceOhms();
    reactance = phasor->ReactanceOhms();
  }
  row.push_back(Text(hertz, FrequencyDecimals));
  row.push_back(Text(volts, VoltDecimals));
  row.push_back(Text(amperes, AmpereDecimals));
  row.push_back(Text(degrees, DegreeDecimals));
  row.push_back(Text(Point.Ohms(), OhmDecimals));
  row.push_back(Text(resistance, OhmDecimals));
  row.push_back(Text(reactance, OhmDecimals));
  row.push_back(DecimalText(Point.Volts(), VoltDecimals));
  row.push_back(DecimalText(Point.Amperes(), AmpereDecimals));
  row.push_back(Point.OhmsFromMeters() ? SweepOhmsFromMetersNote : "");
  return row;
}

std::vector<std::vector<std::string>> SweepTable(const std::vector<SweepPoint> &Points) {
  std::vector<std::vector<std::string>> table{SweepTableHeader()};
  for (const SweepPoint &point : Points)
    table.push_back(SweepTableRow(point));
  return table;
}
