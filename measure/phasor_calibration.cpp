/*
 * Turns fitted tones in counts into volts, amperes and degrees. Each channel's scale comes from
 * passing a 50 Hz tone through the meters' own arithmetic, smoothing gain included, so it depends
 * on the sample rate but not on the tone measured. The phase is formed only once both channels
 * have given a reading.
 */
#include "measure/phasor_calibration.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "measure/level_switching.h"

namespace {
constexpr double UnitsPerMilli = 1e-3;
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;
// Half the buffer's values carry samples, the other half are zero: a tone's
// meter RMS is its amplitude times the filter's gain over 2, not over √2.
constexpr double MeterRmsPerAmplitude = 0.5;

double MeterRmsAt50Hz(const ChannelSpec &Channel, double Amplitude, double SampleRate) {
  return Amplitude * MeterRmsPerAmplitude *
         SmoothingGain(Channel.Divisor, MeterCalibrationHz, SampleRate);
}

// A channel's reading: its amplitude scaled, none for a channel without a
// tone or one the level shut (a gain of 0 leaves nothing to scale back).
std::optional<MeasuredValue> ChannelReading(const std::optional<FittedTone> &Tone,
                                            double UnitsPerCount, double Multiplier, double Gain) {
  // Written as a negation so that a NaN gain gives no reading either.
  if (!Tone || !(Gain > 0.0))
    return std::nullopt;
  // A gain of 0.5422 enlarges the scale about 1.844 times, undoing the lowered level; value and
  // uncertainty share the factor, so their ratio stays.
  const double scale = UnitsPerCount * Multiplier / Gain;
  return MeasuredValue{std::abs(Tone->Phasor) * scale, Tone->AmplitudeUncertainty * scale};
}
}  // namespace

double SmoothingGain(int Divisor, double FrequencyHz, double SampleRate) {
  const double keep = 1.0 - 1.0 / Divisor;
  const std::complex<double> turn =
      std::polar(1.0, -2.0 * std::numbers::pi * FrequencyHz / SampleRate);
  return (1.0 / Divisor) / std::abs(1.0 - keep * turn);
}

double VoltsPerPeakCount(double SampleRate) {
  const double rms = MeterRmsAt50Hz(VoltageChannel, ScaleAnchorCounts, SampleRate);
  return VoltageAboveZeroPoint(rms, FullInputLevel.VoltageGain) * UnitsPerMilli /
         ScaleAnchorCounts;
}

double AmperesPerPeakCount(double SampleRate) {
  // Being proportional, this scale can be taken at one count: about 0.5 × 0.99995 × 0.03 mA, or
  // 1.5e-5 A.
  return MeterRmsAt50Hz(CurrentChannel, 1.0, SampleRate) * FullInputLevel.CurrentGain *
         UnitsPerMilli;
}

double WrappedDegrees(double Degrees) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 550 gives
  // 190, then −170.
  double wrapped = std::fmod(Degrees, 360.0);
  if (wrapped <= -180.0)
    wrapped += 360.0;
  else if (wrapped > 180.0)
    wrapped -= 360.0;
  return wrapped;
}

double ChannelPhaseFor(double ShownDegrees, double OffsetDegrees, double TrueDegrees) {
  const double offset = WrappedDegrees(ShownDegrees + OffsetDegrees - TrueDegrees);
  // Rounding can reach the excluded end: −179.9996 becomes −180, which the second wrap turns into
  // 180.
  return WrappedDegrees(std::round(offset * 1000.0) / 1000.0);
}

PhasorReading CalibratedPhasorReading(const FundamentalPhasors &Phasors,
                                      const PhasorCalibration &Calibration, double SampleRate) {
  PhasorReading reading;
  reading.FrequencyHz = Phasors.FrequencyHz;
  reading.Volts = ChannelReading(Phasors.Voltage, VoltsPerPeakCount(SampleRate),
                                 Calibration.VoltageMultiplier, Calibration.Gains.Voltage);
  reading.Amperes = ChannelReading(Phasors.Current, AmperesPerPeakCount(SampleRate),
                                   Calibration.CurrentMultiplier, Calibration.Gains.Current);
  if (reading.Volts && reading.Amperes) {
    // Both phases refer to the buffer's middle at one frequency, so the unknown starting phase
    // cancels.
    const double radians = std::arg(Phasors.Voltage->Phasor) - std::arg(Phasors.Current->Phasor);
    // The two channels' noise is independent.
    const double uncertainty = std::hypot(Phasors.Voltage->PhaseUncertaintyRadians,
                                          Phasors.Current->PhaseUncertaintyRadians);
    reading.PhaseDegrees =
        MeasuredValue{WrappedDegrees(radians * DegreesPerRadian - Calibration.ChannelPhaseDegrees),
                      uncertainty * DegreesPerRadian};
  }
  return reading;
}
