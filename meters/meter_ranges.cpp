#include "meters/meter_ranges.h"

#include <cmath>

namespace {
// The factors sit slightly above 700 pixels over the full scale, so that the
// full-scale value lands at about x = 750 and zero at x = 50. The voltmeter's
// 1 V range is calibrated apart: 0 V at x = 10, 1 V at x = 752.
constexpr MeterRange Current[] = {
    {0, 70.0L, 50, "mA"},           // 10 mA
    {10, 23.3433L, 50, "mA"},       // 30 mA
    {30, 2.33433L, 50, "A"},        // 0.3 A
    {300, 0.701L, 50, "A"},         // 1 A
    {1000, 0.233433L, 50, "A"},     // 3 A
    {3000, 0.0701L, 50, "A"},       // 10 A
    {10000, 0.0233433L, 50, "A"},   // 30 A
};
constexpr MeterRange Voltage[] = {
    {0, 2.33433L, 50, "V"},         // 0.3 V
    {300, 0.742L, 10, "V"},         // 1 V
    {1000, 0.233433L, 50, "V"},     // 3 V
    {3000, 0.0701L, 50, "V"},       // 10 V
    {10000, 0.0233433L, 50, "V"},   // 30 V
};

// Far beyond any image, yet far from the ends of int32_t, so that the needle
// painter's arithmetic around the position cannot overflow.
constexpr long double FarthestX = 1'000'000'000.0L;
}  // namespace

const std::span<const MeterRange> CurrentRanges{Current};
const std::span<const MeterRange> VoltageRanges{Voltage};

int PickRange(std::span<const MeterRange> Ranges, double Value) {
  int range = 0;
  for (int r = 1; r < static_cast<int>(Ranges.size()); ++r)
    if (Value >= Ranges[r].LowerBound)
      range = r;
  return range;
}

int32_t NeedleX(const MeterRange &Range, double Value) {
  // Worked out in extended precision like the rest of the arithmetic.
  const long double x = std::nearbyint(Value * Range.Factor + Range.Offset);
  if (std::isnan(x))
    return static_cast<int32_t>(Range.Offset);
  if (x > FarthestX)
    return static_cast<int32_t>(FarthestX);
  if (x < -FarthestX)
    return static_cast<int32_t>(-FarthestX);
  return static_cast<int32_t>(x);
}

double SourceVoltage(int32_t Amplitude) { return SourceVoltage(Amplitude, 1.0); }

double SourceVoltage(int32_t Amplitude, double Multiplier) {
  // Peak sample value to millivolts at the output, as designed; the user's
  // multiplier last, where 1 leaves the designed value untouched.
  return static_cast<double>(static_cast<long double>(Amplitude) / 7 * 0.24L * Multiplier);
}

MeterStep StepMeter(std::span<const MeterRange> Ranges, double Value,
                    std::span<int32_t> ScaleShown, int32_t &NeedleXOut, int32_t AnalogOff) {
  const int range = PickRange(Ranges, Value);
  const bool shown = AnalogOff == 0;
  const MeterStep step{range, shown && ScaleShown[range] == 0, shown};
  NeedleXOut = NeedleX(Ranges[range], Value);
  for (int r = 0; r < static_cast<int>(ScaleShown.size()); ++r)
    ScaleShown[r] = r == range ? 1 : 0;
  return step;
}
