#include "measure/phasor_calibration.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "measure/channel_measurement.h"
#include "measure/channel_value.h"

namespace {
constexpr double MillisPerUnit = 1000.0;
// Half the buffer's values carry samples, the other half are zero: a tone's
// meter RMS is its amplitude times the filter's gain over 2, not over √2.
constexpr double MeterRmsPerAmplitude = 0.5;
}  // namespace

double SmoothingGain(int Divisor, double FrequencyHz, double SampleRate) {
  const double keep = 1.0 - 1.0 / Divisor;
  const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi * FrequencyHz / SampleRate);
  return (1.0 / Divisor) / std::abs(1.0 - keep * turn);
}

double WrappedDegrees(double Degrees) {
  double wrapped = std::fmod(Degrees, 360.0);
  if (wrapped <= -180.0)
    wrapped += 360.0;
  else if (wrapped > 180.0)
    wrapped -= 360.0;
  return wrapped;
}

double ChannelPhaseFor(double ShownDegrees, double OffsetDegrees, double TrueDegrees) {
  const double offset = WrappedDegrees(ShownDegrees + OffsetDegrees - TrueDegrees);
  return WrappedDegrees(std::round(offset * 1000.0) / 1000.0);
}

PhasorReading CalibratedPhasorReading(const FundamentalPhasors &Phasors,
                                      const PhasorCalibration &Calibration, double SampleRate) {
  const double voltageRms = std::abs(Phasors.Voltage) * MeterRmsPerAmplitude *
                            SmoothingGain(VoltageChannel.Divisor, MeterCalibrationHz, SampleRate);
  const double currentRms = std::abs(Phasors.Current) * MeterRmsPerAmplitude *
                            SmoothingGain(CurrentChannel.Divisor, MeterCalibrationHz, SampleRate);

  PhasorReading reading;
  reading.FrequencyHz = Phasors.FrequencyHz;
  if (Phasors.Voltage != 0.0)
    reading.Volts = MeasuredValue{
        std::max(0.0, VoltageAboveZeroPoint(voltageRms, Calibration.VoltageGain)) / MillisPerUnit,
        0.0};
  if (Phasors.Current != 0.0)
    reading.Amperes = MeasuredValue{currentRms * Calibration.CurrentGain / MillisPerUnit, 0.0};
  if (reading.Volts && reading.Amperes) {
    const double radians = std::arg(Phasors.Voltage) - std::arg(Phasors.Current);
    reading.PhaseDegrees = MeasuredValue{
        WrappedDegrees(radians * 180.0 / std::numbers::pi - Calibration.ChannelPhaseDegrees), 0.0};
  }
  return reading;
}
