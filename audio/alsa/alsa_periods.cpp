#include "audio/alsa/alsa_periods.h"

#include <algorithm>

namespace {

// Capture: a reading may lag its buffer's last frame by about 50 ms; what the
// plugin and the server add comes on top of one period.
constexpr unsigned CapturePeriodMaxMs = 50;
// The device buffer only fills up when the thread is late, so it costs no
// latency: eight periods let a busy machine delay the thread by several
// hundred milliseconds before frames are lost.
constexpr unsigned CapturePeriodsPerBuffer = 8;

// Playback: the program's own buffers already hold most of a second of tone,
// and whatever the device holds on top delays every change of the amplitude
// or the frequency further, so the device holds little on top: three periods
// of up to 50 ms (0.14 s; through a sound server's plugin about that much
// waits in the server), so that a thread delayed by a period on a busy
// machine still finds sound queued.
constexpr unsigned PlaybackPeriodMaxMs = 50;
constexpr unsigned PlaybackPeriodsPerBuffer = 3;

}  // namespace

size_t WholePartPeriod(size_t BufferFrames, unsigned FrameRate, unsigned MaxMs) {
  const size_t longest = std::max<size_t>(1, size_t{FrameRate} * MaxMs / 1000);
  if (BufferFrames == 0)
    return longest;
  for (size_t parts = 1; parts <= BufferFrames; ++parts) {
    const size_t period = BufferFrames / parts;
    if (BufferFrames % parts == 0 && period <= longest)
      // A buffer with no fitting divisor (a prime number of frames) gets the
      // longest period instead of thousands of tiny ones.
      return period >= longest / 2 ? period : longest;
  }
  return longest;
}

AlsaPeriods CapturePeriods(size_t BufferFrames, unsigned FrameRate) {
  return {WholePartPeriod(BufferFrames, FrameRate, CapturePeriodMaxMs), CapturePeriodsPerBuffer};
}

AlsaPeriods PlaybackPeriods(size_t BufferFrames, unsigned FrameRate) {
  return {WholePartPeriod(BufferFrames, FrameRate, PlaybackPeriodMaxMs), PlaybackPeriodsPerBuffer};
}
