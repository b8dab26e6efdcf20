/*
 * Turns buffer arrivals into a stall that is reported once: Arm restarts the wait and clears the
 * stall, Fed goes through it, and Check latches the stall so that later calls stay quiet.
 */
#include "sound_status/buffer_watchdog.h"

#include <cmath>

double BufferWatchdog::PeriodOf(int32_t BufferBytes, int Channels, int32_t FrameRate) {
  if (Channels <= 0 || FrameRate <= 0)
    return 0;
  // Two bytes per sample: 4096 bytes in stereo are 1024 frames, about 23.2 ms at 44100 Hz.
  const double frames = static_cast<double>(BufferBytes) / (2.0 * Channels);
  return frames * 1000.0 / FrameRate;
}

void BufferWatchdog::Arm(int64_t NowMs) {
  Armed_ = true;
  Stalled_ = false;
  LastMs_ = NowMs;
}

void BufferWatchdog::Disarm() {
  Armed_ = false;
  Stalled_ = false;
}

bool BufferWatchdog::Fed(int64_t NowMs) {
  const bool ended = Stalled_;
  Arm(NowMs);
  return ended;
}

bool BufferWatchdog::Check(int64_t NowMs) {
  if (!Armed_ || Stalled_ || NowMs - LastMs_ < LimitMs())
    return false;
  Stalled_ = true;
  return true;
}

int64_t BufferWatchdog::DueMs() const {
  if (!Armed_ || Stalled_)
    return -1;
  return LastMs_ + LimitMs();
}

int64_t BufferWatchdog::LimitMs() const {
  return static_cast<int64_t>(std::ceil(PeriodMs_ * MissedPeriods));
}
