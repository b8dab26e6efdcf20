#include "generator/amplitude_readout.h"

#include <charconv>
#include <cmath>

namespace {
// Needle pixels per sample unit: full amplitude 32700 puts the needle at 785.
constexpr long double NeedlePixelsPerUnit = 0.024L;

// The read-out moves in whole steps of 20 mV.
constexpr int64_t MillivoltsPerStep = 20;
}  // namespace

long double OutputMillivolts(int32_t Amplitude, double Multiplier) {
  // Calibration of the output path: Amplitude / 22 x 0.21 x 3.5 is the
  // output in millivolts. Kept in exactly this order of operations, so the
  // step boundaries stay where the calibration put them; the user's own
  // multiplier comes last, where 1 changes nothing.
  return Amplitude / 22.0L * 0.21L * 3.5L * Multiplier;
}

double OutputVolts(int32_t Amplitude, double Multiplier) {
  return static_cast<double>(OutputMillivolts(Amplitude, Multiplier) / 1000);
}

double AmplitudeVolts(int32_t Amplitude, double Multiplier) {
  const long double millivolts = OutputMillivolts(Amplitude, Multiplier);
  const auto steps = static_cast<int64_t>(std::nearbyint(millivolts / MillivoltsPerStep));
  return static_cast<double>(steps * MillivoltsPerStep) / 1000;
}

AmplitudeReadout AmplitudeReadoutFor(int32_t Position) { return AmplitudeReadoutFor(Position, 1.0); }

AmplitudeReadout AmplitudeReadoutFor(int32_t Position, double Multiplier) {
  AmplitudeReadout r;
  r.Amplitude = Position * 100;
  r.SourceNeedleX = static_cast<int32_t>(std::nearbyint(r.Amplitude * NeedlePixelsPerUnit));
  const double volts = AmplitudeVolts(r.Amplitude, Multiplier);

  // Always a decimal point, whatever the user's locale says.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, volts, std::chars_format::fixed, 2).ptr;
  r.VoltageText = std::string(text, end) + " V";
  return r;
}
