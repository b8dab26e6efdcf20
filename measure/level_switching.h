#pragma once
// Input-level switching: a voltage peak near full scale lowers the recording
// level of the line input and switches both calibration factors; a peak well
// below it restores the full level. Both channels are lowered, as on the card
// the factors were made for, whose recording volume had one value for both:
// the current factor's switch assumes the current channel was lowered too.

#include <cstdint>
#include <optional>

// A recording level and the calibration that goes with it.
struct InputLevel {
  int32_t GainReduced;    // 0 full, 1 lowered
  int32_t LineValue;      // every channel of the recording line's volume, 0..65535
  double VoltageGain;
  double CurrentGain;
};

// 35535 leaves about 54 % of the full setting. The full level's current factor
// is 0.03 once restored; start-up uses 0.0288 until the first restore.
inline constexpr InputLevel FullInputLevel{0, 65535, 0.865, 0.03};
inline constexpr InputLevel LoweredInputLevel{1, 35535, 1.565, 0.055};

// Smoothed voltage peaks (16-bit full scale 32767). The gap between them keeps
// the level from toggling on every pass.
inline constexpr uint16_t LowerAtPeak = 30500;
inline constexpr uint16_t RestoreBelowPeak = 15000;

struct InputLevelState {
  int32_t GainReduced = 0;
  double VoltageGain = 0.0;
  double CurrentGain = 0.0;
};

struct InputLevelStep {
  InputLevelState State;
  // The value to give every channel of the recording line's volume control,
  // when the level switched in this step.
  std::optional<int32_t> LineValue;
};

// One pass's decision from the pass's voltage peak. Peaks from 15000 to 30499
// leave everything as it is.
InputLevelStep SwitchInputLevel(const InputLevelState &Current, uint16_t VoltagePeak);
