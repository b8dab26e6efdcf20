#pragma once
// The calibrated readings of a pass, from the sum of squares of N smoothed
// values. The RMS runs over all N values, of which only the first half are
// real samples; the calibration factors were fitted to exactly that.

#include <cstdint>

// Millivolts, never negative; 0 for a sum of 0.
double VoltageValueOf(double SumOfSquares, int32_t N, double VoltageGain);
// Milliamperes, never negative; 0 for a sum of 0.
double CurrentValueOf(double SumOfSquares, int32_t N, double CurrentGain);

// The voltage for a known RMS of the smoothed samples (counts), signed:
// (rms × gain − 80) / 24 mV, negative below the zero point where the reading
// above shows the distance to it instead.
double VoltageAboveZeroPoint(double RmsCounts, double VoltageGain);
