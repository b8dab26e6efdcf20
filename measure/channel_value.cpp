#include "measure/channel_value.h"

#include <cmath>

namespace {

// The voltage input's zero point and scale, in scaled RMS counts: the
// reading is the distance from 80 counts, 24 counts to the millivolt. Near
// silence it therefore approaches 80 / 24 mV, not 0.
constexpr long double VoltageZeroCounts = 80.0L;
constexpr long double VoltageCountsPerMillivolt = 24.0L;

// Intermediate results are carried in long double, which on x86-64 is the
// 80-bit extended format, and only the final value is rounded to a double.
long double RootMeanSquare(double SumOfSquares, int32_t N) {
  return std::sqrt(static_cast<long double>(SumOfSquares) / N);
}

}  // namespace

double VoltageValueOf(double SumOfSquares, int32_t N, double VoltageGain) {
  // A zero sum reads 0, not 80 / 24: this also covers N = 0 without a division.
  if (SumOfSquares == 0.0 || N <= 0)
    return 0.0;
  const long double rms = RootMeanSquare(SumOfSquares, N);
  return static_cast<double>(std::fabs(rms * VoltageGain - VoltageZeroCounts) /
                             VoltageCountsPerMillivolt);
}

double CurrentValueOf(double SumOfSquares, int32_t N, double CurrentGain) {
  if (SumOfSquares == 0.0 || N <= 0)
    return 0.0;
  return static_cast<double>(RootMeanSquare(SumOfSquares, N) * CurrentGain);
}

double VoltageAboveZeroPoint(double RmsCounts, double VoltageGain) {
  return static_cast<double>((RmsCounts * VoltageGain - VoltageZeroCounts) /
                             VoltageCountsPerMillivolt);
}
