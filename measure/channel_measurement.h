#pragma once
// One channel of a measurement pass: its values are taken out of the
// interleaved capture buffer, smoothed by a first-order low-pass filter in
// place, and reduced to the sum of their squares and (for the voltage) the
// largest magnitude.

#include <cstdint>
#include <span>

// How a channel differs from the other: the voltage channel is smoothed more
// heavily and feeds its peak to the input-level switching.
struct ChannelSpec {
  int32_t Offset;   // position in each interleaved frame: 0 left, 1 right
  int32_t Divisor;  // smoothing y = (x + (Divisor - 1)·y') / Divisor
  bool KeepsPeak;
};

inline constexpr ChannelSpec VoltageChannel{0, 4, true};
inline constexpr ChannelSpec CurrentChannel{1, 2, false};

struct ChannelPass {
  int32_t Count = 0;          // values processed, N
  double SumOfSquares = 0.0;  // of the smoothed values 1..N; an exact integer
  uint16_t Peak = 0;          // largest |smoothed value|; 0 unless KeepsPeak
};

// Runs one pass over N = BufferSize div 2 values of the channel (fewer if the
// arrays could not hold them). Work needs N + 1 entries and keeps its
// contents between passes: afterwards Work[0] is the raw first value, Work[1..N]
// the smoothed ones, and Work[N] enters the next pass's last step.
ChannelPass MeasureChannel(const ChannelSpec &Channel, int32_t BufferSize,
                           std::span<const int32_t> Input, std::span<int32_t> Work);
