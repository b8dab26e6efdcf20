#include "record/sweep_record.h"

#include "record/csv_text.h"

namespace {
constexpr int VoltDecimals = 6;
constexpr int AmpereDecimals = 7;
constexpr int OhmDecimals = 3;
}  // namespace

std::optional<double> SweepPoint::Ohms() const {
  if (!Measured() || Amperes() <= 0.0)
    return std::nullopt;
  return Volts() / Amperes();
}

void SweepRecord::Begin(int32_t Run) {
  Run_ = Run;
  Points_.clear();
}

void SweepRecord::StepSet(int32_t Step, int32_t FrequencyHz) {
  SweepPoint point;
  point.Step = Step;
  point.FrequencyHz = FrequencyHz;
  Points_.push_back(point);
}

bool SweepRecord::Add(const ToneTag &Tone, double Volts, double Amperes) {
  if (Tone.SweepRun != Run_ || Run_ == 0)
    return false;
  for (SweepPoint &point : Points_) {
    if (point.Step != Tone.SweepStep || point.FrequencyHz != Tone.FrequencyHz)
      continue;
    point.Buffers += 1;
    point.VoltsSum += Volts;
    point.AmperesSum += Amperes;
    return true;
  }
  return false;
}

std::vector<std::vector<std::string>> SweepTable(const std::vector<SweepPoint> &Points) {
  std::vector<std::vector<std::string>> table;
  table.push_back({"frekvence [Hz]", "napětí [V]", "proud [A]", "impedance |Z| [Ω]", "poznámka"});
  for (const SweepPoint &point : Points) {
    if (!point.Measured()) {
      table.push_back({std::to_string(point.FrequencyHz), "", "", "", "bez měření"});
      continue;
    }
    const std::optional<double> ohms = point.Ohms();
    table.push_back({std::to_string(point.FrequencyHz), DecimalText(point.Volts(), VoltDecimals),
                     DecimalText(point.Amperes(), AmpereDecimals),
                     ohms ? DecimalText(*ohms, OhmDecimals) : std::string(), ""});
  }
  return table;
}
