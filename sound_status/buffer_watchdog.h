#pragma once
// Watches that a running stream keeps moving buffers. A device or a sound
// server can stop without a word (a stopped server, a suspended device, a
// hung service): the stream then looks alive and the last reading would stay
// on screen. When no buffer has come for a few buffer periods the stream
// counts as stalled, once, until the next buffer ends the stall.
//
// Times are milliseconds on any steady clock; the owner asks Check when
// DueMs() comes (a timer) and tells Fed about every buffer.

#include <cstdint>

class BufferWatchdog {
public:
  // How many buffer periods without a buffer make a stall: several, so that
  // a late buffer on a loaded machine is not one.
  static constexpr int MissedPeriods = 5;

  // PeriodMs: how long one buffer takes to record or to play.
  explicit BufferWatchdog(double PeriodMs = 0) : PeriodMs_(PeriodMs) {}

  // The length of a buffer of BufferBytes in milliseconds, for 16-bit
  // samples.
  static double PeriodOf(int32_t BufferBytes, int Channels, int32_t FrameRate);

  // The stream runs (started, or back after a loss): the wait starts at NowMs.
  void Arm(int64_t NowMs);
  // The stream is closed or known lost: nothing to watch, no stall.
  void Disarm();
  bool Armed() const { return Armed_; }

  // A buffer came at NowMs; arms a disarmed watchdog. True when it ends a
  // stall.
  bool Fed(int64_t NowMs);
  // True the first time it is asked at or after the limit since the last
  // buffer (or the arming); false otherwise, also while the stall lasts.
  bool Check(int64_t NowMs);
  bool Stalled() const { return Stalled_; }

  // When Check should next be asked; -1 when there is nothing to wait for
  // (disarmed, or already stalled).
  int64_t DueMs() const;
  // How long without a buffer makes a stall.
  int64_t LimitMs() const;

private:
  double PeriodMs_;
  bool Armed_ = false;
  bool Stalled_ = false;
  int64_t LastMs_ = 0;
};
