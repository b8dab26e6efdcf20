#include "record/reading_log.h"

#include "record/csv_text.h"
#include "record/local_time_text.h"

namespace {
// Finer than the read-outs (10 mV, 0.1 mA): the log keeps what was computed.
constexpr int VoltDecimals = 6;
constexpr int AmpereDecimals = 7;
// The generator's output voltage as computed, before the read-out rounds it
// to 20 mV for display.
constexpr int AmplitudeDecimals = 6;
// The fundamental: its frequency to a thousandth of a hertz (the measurement
// is good to 0.1 % of 20 Hz and better), the angle to a hundredth of a degree.
// An uncertainty has the decimals of its value.
constexpr int InputFrequencyDecimals = 3;
constexpr int PhaseDecimals = 2;
constexpr int PowerDecimals = 9;
constexpr int PowerFactorDecimals = 4;
constexpr int OhmDecimals = 4;
// L and C span µH to H and pF to mF: significant digits, not decimals.
constexpr int SeriesElementDigits = 6;
// From "frekvence vstupu [Hz]" to "C [F]".
constexpr size_t FundamentalColumns = 15;

std::string Optional(const std::optional<double> &Value, int Decimals) {
  return Value ? DecimalText(*Value, Decimals) : std::string();
}

void AppendMeasured(const std::optional<MeasuredValue> &Value, int Decimals,
                    std::vector<std::string> &Fields) {
  Fields.push_back(Value ? DecimalText(Value->Value, Decimals) : std::string());
  Fields.push_back(Value ? DecimalText(Value->Uncertainty, Decimals) : std::string());
}

std::string OptionalSignificant(const std::optional<double> &Value, int Digits) {
  return Value ? SignificantText(*Value, Digits) : std::string();
}

// An empty field for every value there is no reading of: in silence all of
// them, without a tone on one channel everything that needs both.
void AppendFundamental(const std::optional<PhasorReading> &F, std::vector<std::string> &Fields) {
  if (!F) {
    Fields.insert(Fields.end(), FundamentalColumns, std::string());
    return;
  }
  Fields.push_back(DecimalText(F->FrequencyHz, InputFrequencyDecimals));
  AppendMeasured(F->Volts, VoltDecimals, Fields);
  AppendMeasured(F->Amperes, AmpereDecimals, Fields);
  AppendMeasured(F->PhaseDegrees, PhaseDecimals, Fields);
  Fields.push_back(Optional(F->ActivePowerWatts(), PowerDecimals));
  Fields.push_back(Optional(F->PowerFactor(), PowerFactorDecimals));
  AppendMeasured(F->Impedance(), OhmDecimals, Fields);
  Fields.push_back(Optional(F->ResistanceOhms(), OhmDecimals));
  Fields.push_back(Optional(F->ReactanceOhms(), OhmDecimals));
  Fields.push_back(OptionalSignificant(F->SeriesInductanceHenries(), SeriesElementDigits));
  Fields.push_back(OptionalSignificant(F->SeriesCapacitanceFarads(), SeriesElementDigits));
}
}  // namespace

std::vector<std::string> ReadingLogHeader() {
  return {"čas", "napětí [V]", "proud [A]", "frekvence generátoru [Hz]",
          "amplituda generátoru [V]", "snížená úroveň vstupu [0/1]",
          "frekvence vstupu [Hz]", "U1 [V]", "u(U1) [V]", "I1 [A]", "u(I1) [A]",
          "fáze φ [°]", "u(φ) [°]", "činný výkon P [W]", "účiník cos φ",
          "|Z| [Ω]", "u(|Z|) [Ω]", "R [Ω]", "X [Ω]", "L [H]", "C [F]",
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
