/*
 * Both calibrations scale the present multiplier by wanted over shown, so the result replaces the
 * old multiplier. The true value is checked first, then whether the reading is large enough to
 * scale from. Current scales directly, while voltage is first turned back into counts because of
 * its zero point.
 */
#include "measure/calibration.h"

#include <cmath>

namespace {

// The read-outs' own resolutions: a reading below half a step shows zero.
constexpr double VoltageStepMillivolts = 10.0;
constexpr double CurrentStepMilliamperes = 0.1;

// Must match the value formula of channel_value.cpp.
constexpr double VoltageZeroCounts = 80.0;
constexpr double VoltageCountsPerMillivolt = 24.0;

bool Positive(double Value) { return std::isfinite(Value) && Value > 0; }

}  // namespace

CalibrationStep VoltageCalibration(double Multiplier, double ReadingMillivolts,
                                   double TrueMillivolts) {
  if (!Positive(TrueMillivolts))
    return {std::nullopt, CalibrationRefusal::TrueValueNotPositive};
  // Negating the comparison also refuses a NaN reading.
  if (!(ReadingMillivolts > VoltageStepMillivolts / 2))
    return {std::nullopt, CalibrationRefusal::ZeroReading};
  // A reading of 1000 mV that should be 1100 gives 26480 / 24080, about 1.0997 rather than 1.1.
  const double scaledNow = VoltageCountsPerMillivolt * ReadingMillivolts + VoltageZeroCounts;
  const double scaledWanted = VoltageCountsPerMillivolt * TrueMillivolts + VoltageZeroCounts;
  return {Multiplier * scaledWanted / scaledNow, CalibrationRefusal::None};
}

CalibrationStep CurrentCalibration(double Multiplier, double ReadingMilliamperes,
                                   double TrueMilliamperes) {
  if (!Positive(TrueMilliamperes))
    return {std::nullopt, CalibrationRefusal::TrueValueNotPositive};
  if (!(ReadingMilliamperes > CurrentStepMilliamperes / 2))
    return {std::nullopt, CalibrationRefusal::ZeroReading};
  return {Multiplier * TrueMilliamperes / ReadingMilliamperes, CalibrationRefusal::None};
}
