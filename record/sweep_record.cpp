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
// L and C span µH to H and pF to mF: significant digits, not decimals.
constexpr int SeriesElementDigits = 6;
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

std::string Text(const std::optional<double> &Value, int Decimals) {
  return Value ? DecimalText(*Value, Decimals) : std::string();
}

std::string Text(const std::optional<MeasuredValue> &Value, int Decimals) {
  return Value ? DecimalText(Value->Value, Decimals) : std::string();
}

std::string Significant(const std::optional<double> &Value) {
  return Value ? SignificantText(*Value, SeriesElementDigits) : std::string();
}

// The mean of Count values and its standard uncertainty, the values'
// uncertainties taken as independent: √(Σu²) / n.
MeasuredValue MeanOf(double Sum, double VarianceSum, int32_t Count) {
  return {Sum / Count, std::sqrt(VarianceSum) / Count};
}
}  // namespace

const char *const SweepNoMeasurementNote = "bez měření";
const char *const SweepOhmsFromMetersNote = "|Z| z voltmetru a ampérmetru";

std::string SweepForeignInputNote(double InputHz) {
  return "vstup " + std::to_string(std::llround(InputHz)) + " Hz";
}

// U1 and I1 are the means of the buffers' values, as the meters' U and I
// are; |Z| is their ratio, so one buffer with a small I1 cannot pull it far
// as a mean of ratios would. The phase is the argument of the mean complex
// power U1·I1·e^{jφ}: a circular mean, so that -179° and +179° give 180°
// and not 0°, in which a buffer of low level, whose phase is mostly noise,
// counts for little. Its uncertainty is that of a mean weighted by the
// apparent power S = U1·I1: √(Σ(S·u)²) / ΣS.
std::optional<PhasorReading> SweepPoint::Phasor() const {
  if (PhasorBuffers <= 0)
    return std::nullopt;
  PhasorReading mean;
  mean.FrequencyHz = PhasorFrequencySum / PhasorBuffers;
  if (PhasorVoltsBuffers > 0)
    mean.Volts = MeanOf(PhasorVoltsSum, PhasorVoltsVarianceSum, PhasorVoltsBuffers);
  if (PhasorAmperesBuffers > 0)
    mean.Amperes = MeanOf(PhasorAmperesSum, PhasorAmperesVarianceSum, PhasorAmperesBuffers);
  if (PhaseBuffers > 0 && mean.Volts && mean.Amperes) {
    double degrees = std::atan2(PowerImaginarySum, PowerRealSum) * DegreesPerRadian;
    if (degrees <= -180.0)
      degrees += 360.0;
    const double uncertainty =
        PhaseWeightSum > 0.0 ? std::sqrt(PhaseVarianceSum) / PhaseWeightSum : 0.0;
    mean.PhaseDegrees = MeasuredValue{degrees, uncertainty};
  }
  return mean;
}

std::optional<double> SweepPoint::Ohms() const {
  if (const std::optional<PhasorReading> phasor = Phasor())
    return phasor->ImpedanceOhms();
  if (!Measured() || !(Amperes() > 0.0))
    return std::nullopt;
  return Volts() / Amperes();
}

void SweepPoint::AddBuffer(double MeterVolts, double MeterAmperes, const std::optional<PhasorReading> &Phasor) {
  Buffers += 1;
  VoltsSum += MeterVolts;
  AmperesSum += MeterAmperes;
  if (Phasor) {
    PhasorBuffers += 1;
    PhasorFrequencySum += Phasor->FrequencyHz;
    if (const auto &u = Phasor->Volts) {
      PhasorVoltsBuffers += 1;
      PhasorVoltsSum += u->Value;
      PhasorVoltsVarianceSum += u->Uncertainty * u->Uncertainty;
    }
    if (const auto &i = Phasor->Amperes) {
      PhasorAmperesBuffers += 1;
      PhasorAmperesSum += i->Value;
      PhasorAmperesVarianceSum += i->Uncertainty * i->Uncertainty;
    }
    if (Phasor->PhaseKnown()) {
      const double apparent = Phasor->Volts->Value * Phasor->Amperes->Value;
      const double weighted = apparent * Phasor->PhaseDegrees->Uncertainty;
      PhaseBuffers += 1;
      PowerRealSum += apparent * std::cos(Phasor->PhaseRadians());
      PowerImaginarySum += apparent * std::sin(Phasor->PhaseRadians());
      PhaseWeightSum += apparent;
      PhaseVarianceSum += weighted * weighted;
    }
  }
}

std::optional<double> SweepPoint::ForeignInputHz() const {
  if (PhasorBuffers <= 0 || FrequencyHz <= 0)
    return std::nullopt;
  const double input = PhasorFrequencySum / PhasorBuffers;
  if (std::abs(input - FrequencyHz) <= ForeignInputTolerance * FrequencyHz)
    return std::nullopt;
  return input;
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
    point.AddBuffer(Volts, Amperes, Phasor);
    return i;
  }
  return std::nullopt;
}

std::vector<std::string> SweepTableHeader() {
  return {"frekvence [Hz]", "frekvence vstupu [Hz]", "U1 [V]",          "I1 [A]",
          "fáze φ [°]",     "impedance |Z| [Ω]",     "odpor R [Ω]",     "reaktance X [Ω]",
          "L [H]",          "C [F]",                 "voltmetr U [V]",  "ampérmetr I [A]",
          "poznámka"};
}

std::string SweepPointNote(const SweepPoint &Point) {
  if (!Point.Measured())
    return SweepNoMeasurementNote;
  std::string note;
  const auto add = [&](const std::string &Text) { note += (note.empty() ? "" : "; ") + Text; };
  if (Point.OhmsFromMeters())
    add(SweepOhmsFromMetersNote);
  if (const std::optional<double> input = Point.ForeignInputHz())
    add(SweepForeignInputNote(*input));
  return note;
}

std::vector<std::string> SweepTableRow(const SweepPoint &Point) {
  std::vector<std::string> row{std::to_string(Point.FrequencyHz)};
  if (!Point.Measured()) {
    row.resize(SweepTableHeader().size() - 1);
    row.push_back(SweepPointNote(Point));
    return row;
  }
  const std::optional<PhasorReading> phasor = Point.Phasor();
  // A reading with nothing in it gives an empty field for every value.
  const PhasorReading p = phasor.value_or(PhasorReading{});
  row.push_back(phasor ? DecimalText(p.FrequencyHz, FrequencyDecimals) : std::string());
  row.push_back(Text(p.Volts, VoltDecimals));
  row.push_back(Text(p.Amperes, AmpereDecimals));
  row.push_back(Text(p.PhaseDegrees, DegreeDecimals));
  row.push_back(Text(Point.Ohms(), OhmDecimals));
  row.push_back(Text(p.ResistanceOhms(), OhmDecimals));
  row.push_back(Text(p.ReactanceOhms(), OhmDecimals));
  row.push_back(Significant(p.SeriesInductanceHenries()));
  row.push_back(Significant(p.SeriesCapacitanceFarads()));
  row.push_back(DecimalText(Point.Volts(), VoltDecimals));
  row.push_back(DecimalText(Point.Amperes(), AmpereDecimals));
  row.push_back(SweepPointNote(Point));
  return row;
}

std::vector<std::vector<std::string>> SweepTable(const std::vector<SweepPoint> &Points) {
  std::vector<std::vector<std::string>> table{SweepTableHeader()};
  for (const SweepPoint &point : Points)
    table.push_back(SweepTableRow(point));
  return table;
}
