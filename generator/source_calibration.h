#pragma once
// Calibration of the generator's output to the user's sound card: the
// multiplier that makes the source's read-out show the voltage a trusted
// meter measures at the output.

#include <cstdint>
#include <optional>

struct SourceCalibrationStep {
  std::optional<double> Multiplier;  // the new multiplier, when not refused
  bool TrueValueNotPositive = false;  // zero, negative or not a number
  bool ZeroReading = false;           // the read-out shows 0.00 V
};

// Amplitude is the tone's peak sample value, TrueMillivolts what the trusted
// meter shows. The reading is the output voltage before the read-out's
// rounding, so the new multiplier does not inherit the 20 mV steps.
SourceCalibrationStep SourceCalibration(double Multiplier, int32_t Amplitude,
                                        double TrueMillivolts);
