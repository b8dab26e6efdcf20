#pragma once
// The reading log: one row per measured input buffer with the readings, the
// generator's tone that the buffer heard and the fundamental's phasors.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/phasor_reading.h"

struct ReadingLogRow {
  int64_t UnixMs = 0;     // when the buffer's last frame was recorded
  double Volts = 0.0;     // voltmeter reading
  double Amperes = 0.0;   // ammeter reading
  // The tone sounding through the whole buffer; none when the buffer heard a
  // change of tone, a gap, or when the streams could not tell.
  std::optional<int32_t> FrequencyHz;
  // The generator's output voltage for that tone, unrounded: the value the
  // read-out rounds to 20 mV for display.
  std::optional<double> AmplitudeVolts;
  bool InputLowered = false;  // the voltage channel's recording level was lowered
  // The buffer's fundamental at the input's own frequency, true across
  // frequency unlike the meters above, each value with its standard
  // uncertainty; none in silence.
  std::optional<PhasorReading> Fundamental;
  // The input measured instead of the chosen one while that is missing (as
  // the window names it); empty when the chosen input, or the default as
  // chosen, was measured.
  std::string InputInstead;
};

std::vector<std::string> ReadingLogHeader();
std::vector<std::string> ReadingLogFields(const ReadingLogRow &Row);
