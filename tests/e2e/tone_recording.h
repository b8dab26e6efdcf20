#pragma once
// The generator's tone as the output sink played it: which tone each output
// buffer held, sample for sample.

#include <cstdint>
#include <optional>
#include <vector>

struct ToneSetting {
  int32_t Hertz;
  int32_t Amplitude;  // peak sample value
};

// Sample Index of the stream (counted from the start of the output) for a
// setting: the sine worked out independently of the program, from its
// defining formula, in extended precision with halves rounded to even.
int16_t ExpectedToneSample(int64_t Index, const ToneSetting &Setting);

// The stream index of the recording's first sample: where, within the first
// MaxIndex samples of the stream, the recording's first sound is found
// played with Setting for the longest stretch (at least one buffer).
std::optional<int64_t> AlignRecording(const std::vector<int16_t> &Recorded,
                                      const ToneSetting &Setting, int64_t MaxIndex);

inline constexpr int OutputBufferSamples = 4096;

// A recording with the silences inside its sound taken out: stretches of at
// least MinSilenceSamples zero samples between the first and the last sound
// (the tone itself has at most two zeros in a row). Where a sound server ran
// dry it played silence and then went on with the stream where it stopped,
// so without them the recording is the stream again.
inline constexpr int MinSilenceSamples = 16;
struct Unsilenced {
  std::vector<int16_t> Samples;
  int Silences = 0;
};
Unsilenced WithoutSilences(const std::vector<int16_t> &Recorded);

// For each output buffer that the recording holds whole from its first sound
// on, in order, the index in Settings of the one setting it matches sample for
// sample, or -1.
std::vector<int> SettingsPerBuffer(const std::vector<int16_t> &Recorded, int64_t FirstIndex,
                                   const std::vector<ToneSetting> &Settings);
