#pragma once
// Raw fundamental phasors (sample counts) into volts, amperes and degrees,
// each with its standard uncertainty.
//
// U1 and I1 are proportional to the fundamental: one scale per channel, at
// every level and frequency, with no zero point and no history. The scales
// are anchored on the designed 50 Hz meters at the full recording level: a
// 50 Hz tone of ScaleAnchorCounts peak reads the same U1 as the voltmeter and
// the same I1 as the ammeter (with the current factor the full level keeps
// once restored, 0.03; the start-up factor 0.0288 belongs to the meter).
//
// How a meter reading relates to a tone at 50 Hz: a channel's samples are
// smoothed by y = (x + (d − 1)·y') / d before the RMS, a first-order low-pass
// whose gain at f is H(f) = (1/d) / |1 − (1 − 1/d)·e^{−j2πf/fs}|, at 50 Hz
// 0.99970 for the voltage (d = 4) and 0.99995 for the current (d = 2). The RMS
// runs over 16000 values of which only the 8000 of the buffer are not zero,
// so a tone of peak amplitude A counts gives rms = A·H / 2. The ammeter then
// reads rms × 0.03 mA, proportional; the voltmeter |rms × 0.865 − 80| / 24 mV,
// an affine scale with its zero at 80 counts, which U1 leaves out: at the
// anchor (−6 dBFS) both agree, louder the voltmeter reads up to 0.5 % above
// U1, quieter it falls below it, and near its zero point it shows the
// distance to it rather than a voltage.
//
// The lowered recording level divides the scales by the linear gain the
// device really applies on each channel (read back from the mixer), not by
// the designed factors, which hold only on the card they were made on.

#include "measure/phasor_measurement.h"
#include "measure/phasor_reading.h"

// The frequency the meters' calibration factors were made at.
inline constexpr double MeterCalibrationHz = 50.0;
// The peak amplitude, in counts, at which U1 and I1 equal the meters'
// readings: −6 dB of the 16-bit full scale, mid-range of the full level.
inline constexpr double ScaleAnchorCounts = 16384.0;

// The recording line's linear gain on each channel relative to the full
// level (1 at full; 0.5422 where the device applies the lowered 35535/65535).
struct LineGains {
  double Voltage = 1.0;
  double Current = 1.0;
  bool operator==(const LineGains &) const = default;
};

struct PhasorCalibration {
  double VoltageMultiplier = 1.0;  // the user's calibration on top of the scales
  double CurrentMultiplier = 1.0;
  LineGains Gains;                 // the level the buffer was recorded at
  // The card's phase between its two channels, measured on a resistor;
  // subtracted from φ.
  double ChannelPhaseDegrees = 0.0;
};

// The smoothing filter's gain at FrequencyHz (see above).
double SmoothingGain(int Divisor, double FrequencyHz, double SampleRate);

// RMS volts and amperes of the fundamental per count of its peak amplitude,
// at the full level and without the user's multiplier.
double VoltsPerPeakCount(double SampleRate);
double AmperesPerPeakCount(double SampleRate);

PhasorReading CalibratedPhasorReading(const FundamentalPhasors &Phasors,
                                      const PhasorCalibration &Calibration, double SampleRate);

// An angle in degrees brought into (−180, 180].
double WrappedDegrees(double Degrees);

// The channel phase that makes a shown φ (measured with OffsetDegrees taken
// off) read TrueDegrees: 0 on a resistor. Kept to a thousandth of a degree,
// far finer than a card's skew can be measured.
double ChannelPhaseFor(double ShownDegrees, double OffsetDegrees, double TrueDegrees);
