#pragma once
// What the voltmeter and the ammeter read for a known tone on the line input,
// worked out by the measurement units from samples made here, independently
// of the program's capture.

#include <utility>

// Calibration at full recording level, before any return to it.
inline constexpr double StartVoltageGain = 0.865, StartCurrentGain = 0.0288;

// The voltmeter's and ammeter's values (mV, mA) for a buffer holding a sine of
// Peak at Hertz on both channels (or the right channel's own), averaged over
// where in its period the buffer begins.
std::pair<double, double> ModelReadings(double Peak, double Hertz, double RightPeak = -1,
                                        double RightHertz = 0);

// The same with other calibration factors (a settings file's).
struct MeterGains {
  double Voltage = StartVoltageGain, Current = StartCurrentGain;
};
std::pair<double, double> ModelReadings(const MeterGains &Gains, double Peak, double Hertz,
                                        double RightPeak, double RightHertz);
