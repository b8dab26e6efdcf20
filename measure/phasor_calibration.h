#pragma once
// Raw fundamental phasors (sample counts) into volts, amperes and degrees,
// calibrated so that at 50 Hz they agree with the meters' readings.
//
// How a meter reading relates to a tone at 50 Hz: a channel's samples are
// smoothed by y = (x + (d − 1)·y') / d before the RMS, a first-order low-pass
// whose gain at f is H(f) = (1/d) / |1 − (1 − 1/d)·e^{−j2πf/fs}|, at 50 Hz
// 0.99970 for the voltage (d = 4) and 0.99995 for the current (d = 2). The RMS
// runs over 16000 values of which only the 8000 of the buffer are not zero,
// so a tone of peak amplitude A counts gives rms = √(8000·(A·H)²/2 / 16000)
// = A·H / 2. The ammeter then reads rms × gain mA; the voltmeter
// |rms × gain − 80| / 24 mV, an affine scale with its zero at 80 counts.
// U₁ and I₁ are these formulas with the fundamental's amplitude and H(50 Hz),
// at every frequency: the meters' own calibration, without their filter's
// fall with frequency. Below the voltmeter's zero point U₁ is 0 (the meter
// shows the distance to the zero point there, not a voltage).
//
// What is left between them at 50 Hz: the 9.07 periods of 50 Hz in a buffer
// move the meters' RMS by up to ±0.4 % from buffer to buffer with the tone's
// phase (U₁ and I₁ stay put), and the meters' truncating filter reads low by
// about 2 / A (voltage, more near the zero point) and 0.7 / A (current) of
// the reading, which shows below about 20 mV and 10 mA. Harmonics, noise and
// DC are in the meters' RMS, not in U₁ and I₁.

#include "measure/phasor_measurement.h"
#include "measure/phasor_reading.h"

// The frequency the meters' calibration factors were made at.
inline constexpr double MeterCalibrationHz = 50.0;

struct PhasorCalibration {
  double VoltageGain = 0.0;  // the level's factor times the user's multiplier
  double CurrentGain = 0.0;
  // The card's phase between its two channels, measured on a resistor;
  // subtracted from φ.
  double ChannelPhaseDegrees = 0.0;
};

// The smoothing filter's gain at FrequencyHz (see above).
double SmoothingGain(int Divisor, double FrequencyHz, double SampleRate);

PhasorReading CalibratedPhasorReading(const FundamentalPhasors &Phasors,
                                      const PhasorCalibration &Calibration, double SampleRate);

// An angle in degrees brought into (−180, 180].
double WrappedDegrees(double Degrees);

// The channel phase that makes a shown φ (measured with OffsetDegrees taken
// off) read TrueDegrees: 0 on a resistor. Kept to a thousandth of a degree,
// far finer than a card's skew can be measured.
double ChannelPhaseFor(double ShownDegrees, double OffsetDegrees, double TrueDegrees);
