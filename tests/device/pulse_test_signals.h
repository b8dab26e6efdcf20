#pragma once
// Signals that show a lost, repeated or swapped sample, and the collectors
// that record what a wave component delivers or asks for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_io.h"

// Stereo frames: left counts up, right is negative and steps by 3, never zero.
std::vector<int16_t> FramePattern(int64_t Frames);
struct PatternMatch {
  size_t Frames = 0;  // frames from the first sound to the end
  size_t Mismatches = 0;
};
// Lines the recording up by its first sound and compares the rest.
PatternMatch MatchFramePattern(const std::vector<int16_t> &Samples);

struct Recording {
  std::vector<int16_t> Samples;
  int Buffers = 0;
  bool OffThread = false;
  std::vector<int32_t> Sizes;
};
void Collect(TAudioIn &In, Recording &Into);

// Mono output: sample j of the stream (counted as the tone counts it, from
// the filled-buffer count) is 1 + j mod 32000.
struct Fills {
  std::vector<void *> Buffers;  // which buffer each fill got
  std::vector<int64_t> CountDuringFill;
  bool OffThread = false;
};
void FillIndexRamp(TAudioOut &Out, Fills &Into);
struct RampMatch {
  bool Found = false;
  int64_t FirstIndex = 0;  // stream index (mod 32000) of the first sound
  size_t Samples = 0;      // from the first to the last sound
  // Places where the ramp does not go on from the sample before: sound lost,
  // repeated or out of order.
  size_t Mismatches = 0;
  // Stretches of silence inside the sound after which the ramp goes on where
  // it stopped: the server ran dry and played silence meanwhile.
  int Silences = 0;
  std::string Story;  // the recording as stretches of ramp and silence
};
// Follows the ramp from the first sound to the last; silence does not move
// the expected index on.
RampMatch MatchIndexRamp(const std::vector<int16_t> &Played);
// What a recording of the ramp may show: every sample in order, none lost,
// repeated or swapped; silence inside it only where the server ran dry, each
// time counted by the output (Underruns). A recorder that lost sound itself
// (RecorderOverruns) proves nothing about the order.
void ExpectRampInOrder(const RampMatch &Match, int64_t Underruns, int RecorderOverruns);
