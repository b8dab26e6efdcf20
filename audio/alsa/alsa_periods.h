#pragma once
// How the program's buffers are cut into ALSA periods. Each period is one
// wake-up of the stream's thread (and, through a sound server's plugin, of
// the plugin's thread and the server), so periods are as long as the
// program's timing allows:
// - capture: a period never straddles two program buffers, so a buffer is
//   handed on as soon as its last frame has arrived, and the period is short
//   enough that a full buffer waits no longer than a reading may lag;
// - playback: the program already queues several buffers ahead, so the
//   device's own buffer only has to bridge the thread's wake-ups; it is
//   kept short because it delays every change of the tone.

#include <cstddef>

struct AlsaPeriods {
  size_t PeriodFrames = 0;
  unsigned Periods = 0;  // the device buffer, in periods
};

AlsaPeriods CapturePeriods(size_t BufferFrames, unsigned FrameRate);
AlsaPeriods PlaybackPeriods(size_t BufferFrames, unsigned FrameRate);

// The longest period that divides BufferFrames into equal parts and lasts at
// most MaxMs (BufferFrames itself when it is that short); the longest period
// of MaxMs when no such part is at least half that long.
size_t WholePartPeriod(size_t BufferFrames, unsigned FrameRate, unsigned MaxMs);
