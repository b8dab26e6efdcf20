#pragma once
// Stereo signals for the line input (44100 frames/s, left = voltage, right =
// current) and where a captured buffer lies in the signal that was sent.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One channel's waveform over a stretch of time.
struct ChannelWave {
  enum Shape { Silence, Sine, Square } Form = Silence;
  int16_t Peak = 0;
  double Hertz = 0;
};

struct LineStretch {
  ChannelWave Left, Right;
  double Seconds = 0;
};

// Interleaved left/right samples of the stretches one after the other.
std::vector<int16_t> LineSignal(const std::vector<LineStretch> &Stretches);

inline constexpr int CapturedFrames = 8000;  // frames of one capture buffer

// The captured left and right samples of the last buffer, as the program keeps
// them (interleaved, the first 16000 entries).
std::vector<int16_t> CapturedBuffer(const std::array<int32_t, 44100> &InputSamples);

// The first frame of Sent at which Channel (0 left, 1 right, -1 both) of the
// captured buffer is found sample for sample; none when it is not a stretch
// of the signal.
std::optional<size_t> FindInSent(const std::vector<int16_t> &Captured,
                                 const std::vector<int16_t> &Sent, int Channel = -1);

// Largest magnitude in one channel of interleaved samples.
int LargestOf(const std::vector<int16_t> &Interleaved, int Channel);
