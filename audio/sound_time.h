#pragma once
// When sound was at the speaker or at the input, on the steady clock
// (CLOCK_MONOTONIC, in nanoseconds), as the streams' own timing tells it:
// the sound server's latency, ALSA's delay. This is how what was played is
// matched with what was recorded at the same moment.

#include <chrono>
#include <cstdint>

// The stretch of time one buffer's frames took at the speaker (playback) or
// at the input (recording): StartNs at its first frame, EndNs just after its
// last. Zero for both when the stream could not tell.
struct TSoundSpan {
  int64_t StartNs = 0;
  int64_t EndNs = 0;
  bool Known() const { return EndNs > StartNs; }
};

// A played buffer: Number is the output's filled-buffer count at the time it
// was filled (0 for the first buffer after a start), Span when it sounded.
struct TPlayedBuffer {
  int64_t Number = 0;
  TSoundSpan Span;
};

inline int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Nanoseconds that Frames frames last at FrameRate.
inline int64_t FramesToNs(int64_t Frames, int32_t FrameRate) {
  return FrameRate > 0 ? Frames * 1'000'000'000 / FrameRate : 0;
}
