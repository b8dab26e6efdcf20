#include "record/reading_log.h"

#include "record/csv_text.h"
#include "record/local_time_text.h"

namespace {
// Finer than the read-outs (10 mV, 0.1 mA): the log keeps what was computed.
constexpr int VoltDecimals = 6;
constexpr int AmpereDecimals = 7;
// The generator's voltage moves in steps of 20 mV.
constexpr int AmplitudeDecimals = 2;
}  // namespace

std::vector<std::string> ReadingLogHeader() {
  return {"čas", "napětí [V]", "proud [A]", "frekvence generátoru [Hz]",
          "amplituda generátoru [V]", "snížená úroveň vstupu [0/1]",
          "náhradní vstup"};
}

std::vector<std::string> ReadingLogFields(const ReadingLogRow &Row) {
  return {LocalIsoTime(Row.UnixMs),
          DecimalText(Row.Volts, VoltDecimals),
          DecimalText(Row.Amperes, AmpereDecimals),
          Row.FrequencyHz ? std::to_string(*Row.FrequencyHz) : std::string(),
          Row.AmplitudeVolts ? DecimalText(*Row.AmplitudeVolts, AmplitudeDecimals) : std::string(),
          Row.InputLowered ? "1" : "0",
          Row.InputInstead};
}
