#pragma once
// The program's process-wide state, under the names the whole program uses.
// One instance lives as long as the instrument; every value starts at zero
// (the instrument's start and the window's FormCreate give the first
// values), so a test can make a fresh one. The meters' fields are the
// window's; a headless run leaves them alone.

#include <array>
#include <cstdint>
#include <optional>

#include "measure/phasor_calibration.h"
#include "measure/phasor_reading.h"

struct ProcessState {
  // Capture: interleaved left/right samples of the last input buffer. Only
  // entries 0..15999 are ever written; the rest stay zero for good, and the
  // readings depend on that (the RMS runs over 16000 values per channel).
  std::array<int32_t, 44100> InputSamples{};

  // Measurement.
  int32_t SampleCount = 0;                      // values per channel, 16000
  std::array<int32_t, 16001> VoltageSamples{};  // working copies, entries 0..N
  std::array<int32_t, 16001> CurrentSamples{};
  uint16_t VoltagePeak = 0;   // largest |smoothed voltage sample| of the pass
  double VoltageValue = 0.0;  // millivolts
  double CurrentValue = 0.0;  // milliamperes
  double VoltageGain = 0.0;   // calibration factors, switched with the level
  double CurrentGain = 0.0;
  int32_t GainReduced = 0;    // 1 while the recording level is lowered
  // The user's calibration on top of the designed factors (voltage, current,
  // generator output). Unlike the rest these start at 1, the design itself.
  double VoltageMultiplier = 1.0, CurrentMultiplier = 1.0, SourceMultiplier = 1.0;
  // The card's phase between the voltage and current channels, in degrees,
  // taken off the fundamental's angle (calibrated on a resistor).
  double ChannelPhaseDegrees = 0.0;
  // The latest buffer's fundamental at the input's own frequency: voltage,
  // current, phase and what follows, true across frequency unlike the
  // 50 Hz meters above. None in silence and noise. Due is set by every new
  // buffer (and by samples cleared), so that it is measured once per buffer.
  std::optional<PhasorReading> Fundamental;
  bool FundamentalDue = false;
  // The recording line's gains as the latest buffer arrived, and those the
  // latest buffer was recorded at: none when they changed while it was being
  // recorded (a level switch falls between two arrivals).
  std::optional<LineGains> LineGainsAtBuffer;
  std::optional<LineGains> BufferLineGains;

  // Meters.
  double SourceValue = 0.0;  // generator output, millivolts
  int32_t CurrentNeedleX = 0, VoltageNeedleX = 0, SourceNeedleX = 0;
  int32_t CurrentNeedleOldX = 0, VoltageNeedleOldX = 0, SourceNeedleOldX = 0;
  // One flag per range; [r - 1] is range r. The flag of the range shown in the
  // latest pass is 1; all zero asks for a repaint of the scale.
  std::array<int32_t, 7> CurrentScaleShown{};
  std::array<int32_t, 5> VoltageScaleShown{};
  std::array<int32_t, 5> SourceScaleShown{};

  // Display modes (1 = the meter paints nothing).
  int32_t VoltageAnalogOff = 0, CurrentAnalogOff = 0, SourceAnalogOff = 0;
  int32_t SourceMeterStopped = 0;

  // Generator: peak sample value of the tone, 0..32700.
  int32_t Amplitude = 0;

  // Frequency sweep.
  int32_t SweepRunning = 0;
  int32_t SweepStart = 0;     // Hz
  int32_t SweepEnd = 0;       // Hz
  int32_t SweepStep = 0;      // Hz
  int32_t SweepInterval = 0;  // ms
  int32_t SweepSteps = 0;
  int32_t SweepTicks = 0;
};
