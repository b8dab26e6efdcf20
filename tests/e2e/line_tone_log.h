#pragma once
// The bench tone on the line input that the instrument is known to read
// (1 kHz at peak 12000 on the voltage channel, 9000 on the current channel:
// about 0.19 V and 127 mA), and the rows of a reading log that read it.

#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/model_readings.h"

// Interleaved samples of the tone for the line input, Seconds long.
std::vector<int16_t> LineTone(double Seconds);

// The voltmeter's and the ammeter's values (mV, mA) for the tone.
std::pair<double, double> LineToneReadings(const MeterGains &Gains = {});

// Whether Millivolts and Milliamperes are the tone's readings within 0.3 %
// (the buffer's phase moves a reading by less than 0.05 %).
bool ReadsTheLineTone(double Millivolts, double Milliamperes, const MeterGains &Gains = {});

// Rows of the reading log at Path, from row From on (the header is row 0),
// whose volts and amperes are the tone's readings. The log may still be
// being written.
size_t LogRowsReadingTheLineTone(const QString &Path, size_t From = 0,
                                 const MeterGains &Gains = {});
