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

// Steadies the streams' time readings. Each reading (the server's latency,
// a device's delay) is off by a few milliseconds, differently each time; the
// stream's position moves with the sound itself. A running mean of the
// offset between the two gives the times of positions without that jitter,
// and follows a slow drift of the sound card's clock. A reading far from the
// mean (a gap, a reopened stream, a server that changed its latency) starts
// the mean anew.
class SoundClock {
public:
  explicit SoundClock(int32_t FrameRate) : FrameRate_(FrameRate) {}

  // The frame at Position (frames since the stream began) was at the sound,
  // or will be, at MeasuredNs by this reading. Returns the steadied time of
  // that frame; 0 when MeasuredNs is 0 (no reading).
  int64_t Time(int64_t Position, int64_t MeasuredNs) {
    if (MeasuredNs == 0 || FrameRate_ <= 0)
      return 0;
    const double positionNs = static_cast<double>(Position) * 1e9 / FrameRate_;
    const double offset = static_cast<double>(MeasuredNs) - positionNs;
    if (!Known_ || offset - Offset_ > RestartNs || Offset_ - offset > RestartNs)
      Offset_ = offset;
    else
      Offset_ += (offset - Offset_) / ReadingsAveraged;
    Known_ = true;
    return static_cast<int64_t>(positionNs + Offset_);
  }

private:
  static constexpr double RestartNs = 30e6;
  static constexpr double ReadingsAveraged = 16;
  int32_t FrameRate_;
  bool Known_ = false;
  double Offset_ = 0;
};
