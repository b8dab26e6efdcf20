#pragma once
// How high the generator may play on an output device. A sine near the
// Nyquist frequency comes out of a card's reconstruction filter weakened or
// not at all, so the tone stays below 0.45 of the frame rate, and below
// 20 kHz, where nobody's measuring unit is specified anyway.

#include <cstdint>
#include <string>

struct SweepPlan;

// The lowest tone the generator is set to from outside its slider, in hertz.
inline constexpr int32_t LowestToneHz = 10;

// The highest whole-hertz tone at FrameRate frames per second:
// floor(0.45 x FrameRate), at most 20000 (22050 -> 9922, 44100 -> 19845,
// 48000 -> 20000). A rate of 0 or less (no device yet) gives 0.
int32_t OutputLimitHz(int32_t FrameRate);

// Whether Hertz is a tone the output at FrameRate plays: LowestToneHz up to
// the limit.
inline bool ToneWithinOutput(int64_t Hertz, int32_t FrameRate) {
  return Hertz >= LowestToneHz && Hertz <= OutputLimitHz(FrameRate);
}

// Whether every step of Plan plays on the output at FrameRate. The steps only
// rise, so the last one is the highest.
bool SweepWithinOutput(const SweepPlan &Plan, int32_t FrameRate);

// The window's sign beside the sweep row for a sweep that goes beyond
// LimitHz, e.g. "nad 9922 Hz výstup nehraje".
std::string SweepBeyondOutputSign(int32_t LimitHz);
