#include "record/reading_log.h"

#include "record/csv_text.h"
#include "record/local_time_text.h"

namespace {
// Finer than the read-outs (10 mV, 0.1 mA): the log keeps what was computed.
constexpr int VoltDecimals = 6;
constexpr int AmpereDecimals = 7;
// The generator's voltage moves in steps of 20 mV.
constexpr int AmplitudeDecimals = 2;
// The fundamental: its frequency to a thousandth of a hertz (the measurement
// is good to 0.1 % of 20 Hz and better), the angle to a hundredth of a degree.
constexpr int InputFrequencyDecimals = 3;
constexpr int PhaseDecimals = 2;
constexpr int PowerDecimals = 9;
constexpr int PowerFactorDecimals = 4;
constexpr int OhmDecimals = 4;

std::string OptionalDecimal(const std::optional<double> &Value, int Decimals) {
  return Value ? DecimalText(*Value, Decimals) : std::string();
}

// Empty fields where there is no reading, and for the angle where one of the
// channels carries no tone.
void AppendFundamental(const std::optional<PhasorReading> &F, std::vector<std::string> &Fields) {
  if (!F) {
    Fields.insert(Fields.end(), 9, std::string());
    return;
  }
  Fields.push_back(DecimalText(F->FrequencyHz, InputFrequencyDecimals));
  Fields.push_back(OptionalDecimal(F->Volts ? std::optional(F->Volts->Value) : std::nullopt, VoltDecimals));
  Fields.push_back(OptionalDecimal(F->Amperes ? std::optional(F->Amperes->Value) : std::nullopt, AmpereDecimals));
  Fields.push_back(OptionalDecimal(F->PhaseDegrees ? std::optional(F->PhaseDegrees->Value) : std::nullopt, PhaseDecimals));
  Fields.push_back(OptionalDecimal(F->ActivePowerWatts(), PowerDecimals));
  Fields.push_back(OptionalDecimal(F->PowerFactor(), PowerFactorDecimals));
  Fields.push_back(OptionalDecimal(F->ImpedanceOhms(), OhmDecimals));
  Fields.push_back(OptionalDecimal(F->ResistanceOhms(), OhmDecimals));
  Fields.push_back(OptionalDecimal(F->ReactanceOhms(), OhmDecimals));
}
}  // namespace

std::vector<std::string> ReadingLogHeader() {
  return {"čas", "napětí [V]", "proud [A]", "frekvence generátoru [Hz]",
          "amplituda generátoru [V]", "snížená úroveň vstupu [0/1]",
          "frekvence vstupu [Hz]", "U1 [V]", "I1 [A]", "fáze φ [°]", "činný výkon P [W]",
          "účiník cos φ", "|Z| [Ω]", "R [Ω]", "X [Ω]",
          "náhradní vstup"};
}

std::vector<std::string> ReadingLogFields(const ReadingLogRow &Row) {
  std::vector<std::string> fields{LocalIsoTime(Row.UnixMs),
          DecimalText(Row.Volts, VoltDecimals),
          DecimalText(Row.Amperes, AmpereDecimals),
          Row.FrequencyHz ? std::to_string(*Row.FrequencyHz) : std::string(),
          Row.AmplitudeVolts ? DecimalText(*Row.AmplitudeVolts, AmplitudeDecimals) : std::string(),
          Row.InputLowered ? "1" : "0"};
  AppendFundamental(Row.Fundamental, fields);
  fields.push_back(Row.InputInstead);
  return fields;
}
