#pragma once
// Calibration to the user's own sound card: one multiplier per channel on top
// of the designed factors, and the multiplier that makes a reading show the
// value a trusted meter shows for the same signal.

#include <optional>

// The factor a pass computes with: the designed factor of the present input
// level (both levels alike) times the channel's multiplier. A multiplier of 1
// gives the designed factor exactly.
inline double CalibratedGain(double DesignedGain, double Multiplier) {
  return DesignedGain * Multiplier;
}

enum class CalibrationRefusal {
  None,
  TrueValueNotPositive,  // the value typed is zero, negative or not a number
  ZeroReading,           // nothing to scale: the read-out shows zero
};

struct CalibrationStep {
  std::optional<double> Multiplier;  // the new multiplier, when not refused
  CalibrationRefusal Refusal = CalibrationRefusal::None;
};

// The voltage reading is |rms x gain - 80| / 24 mV: above the zero point the
// scaled RMS is 24 x reading + 80, and it has to become 24 x true + 80.
// Reading and TrueValue in millivolts, the reading unrounded; a reading that
// the read-out shows as 0.00 V is refused (near silence it is the distance
// to the zero point, not a measure of the signal).
CalibrationStep VoltageCalibration(double Multiplier, double ReadingMillivolts,
                                   double TrueMillivolts);

// The current is proportional to the scaled RMS. Reading and TrueValue in
// milliamperes; a reading shown as 0.0 mA is refused.
CalibrationStep CurrentCalibration(double Multiplier, double ReadingMilliamperes,
                                   double TrueMilliamperes);
