#include "generator/source_calibration.h"

#include <cmath>

#include "generator/amplitude_readout.h"

namespace {
// The read-out moves in steps of 20 mV: below half a step it shows 0.00 V.
constexpr long double HalfStepMillivolts = 10.0L;
}  // namespace

SourceCalibrationStep SourceCalibration(double Multiplier, int32_t Amplitude,
                                        double TrueMillivolts) {
  SourceCalibrationStep step;
  if (!std::isfinite(TrueMillivolts) || !(TrueMillivolts > 0)) {
    step.TrueValueNotPositive = true;
    return step;
  }
  const long double reading = OutputMillivolts(Amplitude, Multiplier);
  if (!(reading > HalfStepMillivolts)) {
    step.ZeroReading = true;
    return step;
  }
  step.Multiplier = static_cast<double>(Multiplier * TrueMillivolts / reading);
  return step;
}
