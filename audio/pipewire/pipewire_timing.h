#pragma once
// When the sound of a native stream's buffer was at the input or will be at
// the speaker, from the stream's own time report (steady clock, ns).

#include <pipewire/pipewire.h>

#include <cstdint>

// The graph's delay to the device now, in nanoseconds; false while the stream
// has not told it. Data thread.
inline bool StreamDelayNs(pw_stream *Stream, int64_t &NowNs, int64_t &DelayNs) {
  pw_time time{};
  if (pw_stream_get_time_n(Stream, &time, sizeof time) < 0 || time.now == 0 || time.rate.denom == 0)
    return false;
  NowNs = time.now;
  DelayNs = time.delay * 1'000'000'000LL * time.rate.num / time.rate.denom;
  return true;
}
