#include "tests/e2e/line_tone_log.h"

#include <cmath>

#include "record/reading_log.h"
#include "tests/e2e/csv_rows.h"
#include "tests/e2e/line_signal.h"
#include "tests/e2e/model_readings.h"

namespace {
constexpr int16_t VoltagePeak = 12000, CurrentPeak = 9000;
constexpr double ToneHertz = 1000;
}  // namespace

std::vector<int16_t> LineTone(double Seconds) {
  return LineSignal({{{ChannelWave::Sine, VoltagePeak, ToneHertz},
                      {ChannelWave::Sine, CurrentPeak, ToneHertz},
                      Seconds}});
}

std::pair<double, double> LineToneReadings() {
  static const std::pair<double, double> model =
      ModelReadings(VoltagePeak, ToneHertz, CurrentPeak, ToneHertz);
  return model;
}

bool ReadsTheLineTone(double Millivolts, double Milliamperes) {
  const auto [volts, amperes] = LineToneReadings();
  return std::abs(Millivolts - volts) < volts * 0.003 &&
         std::abs(Milliamperes - amperes) < amperes * 0.003;
}

size_t LogRowsReadingTheLineTone(const QString &Path, size_t From) {
  const auto rows = CsvRowsSoFar(Path);
  const size_t columns = ReadingLogHeader().size();
  size_t count = 0;
  for (size_t r = std::max<size_t>(From, 1); r < rows.size(); ++r)
    count += rows[r].size() == columns &&
             ReadsTheLineTone(std::stod(rows[r][1]) * 1000, std::stod(rows[r][2]) * 1000);
  return count;
}
