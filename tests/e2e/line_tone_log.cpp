/*
 * Generates the bench tone and counts the log rows that show it. The expected readings come from
 * ModelReadings with the same peaks and frequency that LineTone sends, so signal and expectation
 * change together. Log rows are then compared with them in mV and mA.
 */
#include "tests/e2e/line_tone_log.h"

#include <cmath>
#include <map>

#include "record/reading_log.h"
#include "tests/e2e/csv_rows.h"
#include "tests/e2e/line_signal.h"
#include "tests/e2e/model_readings.h"

namespace {
constexpr int16_t VoltagePeak = 12000, CurrentPeak = 9000;
constexpr double ToneHertz = 1000;

// Relative and strict: a model of 190 mV accepts readings less than 0.57 mV away, and a model of 0
// accepts none.
bool Near(double Reading, double Model) { return std::abs(Reading - Model) < Model * 0.003; }

}  // namespace

std::vector<int16_t> LineTone(double Seconds) {
  return LineSignal({{{ChannelWave::Sine, VoltagePeak, ToneHertz},
                      {ChannelWave::Sine, CurrentPeak, ToneHertz},
                      Seconds}});
}

std::pair<double, double> LineToneReadings(const MeterGains &Gains) {
  // Kept: the model measures eight buffers of its own, and logs are read
  // every few milliseconds while a test waits.
  static std::map<std::pair<double, double>, std::pair<double, double>> known;
  // Keyed by both gains, since a test may ask for the designed and another calibration in turn.
  const std::pair<double, double> key{Gains.Voltage, Gains.Current};
  if (!known.count(key))
    known[key] = ModelReadings(Gains, VoltagePeak, ToneHertz, CurrentPeak, ToneHertz);
  return known[key];
}

bool ReadsTheLineTone(double Millivolts, double Milliamperes, const MeterGains &Gains) {
  const auto [volts, amperes] = LineToneReadings(Gains);
  return Near(Millivolts, volts) && Near(Milliamperes, amperes);
}

size_t LogRowsReadingTheLineTone(const QString &Path, size_t From, const MeterGains &Gains) {
  const auto rows = CsvRowsSoFar(Path);
  const size_t columns = ReadingLogHeader().size();
  const auto [volts, amperes] = LineToneReadings(Gains);
  size_t count = 0;
  // Starts at row 1 even for From 0, because std::stod would throw on the header's text. The
  // column count is tested first, so a row still short of columns is not parsed.
  for (size_t r = std::max<size_t>(From, 1); r < rows.size(); ++r)
    count += rows[r].size() == columns && Near(std::stod(rows[r][1]) * 1000, volts) &&
             Near(std::stod(rows[r][2]) * 1000, amperes);
  return count;
}
