#include "measure/channel_measurement.h"

#include <algorithm>
#include <bit>

namespace {

// Largest i below N whose value Frames[2i + Offset] is not zero, or -1. Only
// the first half of the values of a pass come from the sound card; the rest
// are the zero upper part of the capture array, so searching from the end
// finds the last real sample quickly. A block of whole frames (both channels)
// is OR-ed without an early exit and with a fixed length so that it
// vectorises; only a block with something in it is searched value by value.
int32_t LastNonZeroValue(const int32_t *Frames, int32_t Offset, int32_t N) {
  constexpr int32_t Block = 128;  // frames
  int32_t end = N;
  while (end > 0) {
    const int32_t begin = std::max(0, end - Block);
    const int32_t *block = Frames + 2 * begin;
    int32_t any = 0;
    if (end - begin == Block) {
      for (int32_t k = 0; k < 2 * Block; ++k)
        any |= block[k];
    } else {
      for (int32_t k = 0; k < 2 * (end - begin); ++k)
        any |= block[k];
    }
    if (any != 0) {
      for (int32_t i = end - 1; i >= begin; --i)
        if (Frames[2 * i + Offset] != 0)
          return i;
    }
    end = begin;
  }
  return -1;
}

// (x + (d - 1)·y) / d truncated toward zero: the exact value of
// x/d + y - y/d, truncated. For a power-of-two d the quotient is an arithmetic
// shift, which floors, so a negative sum takes the bias d - 1 first. Both sums
// are formed from terms that do not wait for y except (d - 1)·y, which keeps
// the serial chain from one smoothed value to the next a few cycles short.
template <int32_t Divisor>
int64_t Smooth(int64_t x, int64_t y) {
  static_assert(Divisor > 0 && (Divisor & (Divisor - 1)) == 0);
  constexpr int Shift = std::countr_zero(static_cast<uint32_t>(Divisor));
  const int64_t scaled = (Divisor - 1) * y;
  const int64_t sum = x + scaled;
  const int64_t biased = (x + (Divisor - 1)) + scaled;
  return (sum < 0 ? biased : sum) >> Shift;
}

int64_t SmoothBy(int32_t Divisor, int64_t x, int64_t y) {
  return (x + int64_t{Divisor - 1} * y) / Divisor;
}

// FixedDivisor is the channel's divisor made a compile-time constant for the
// shift above; 0 means "divide by Channel.Divisor".
template <int32_t FixedDivisor, bool KeepsPeak>
ChannelPass Run(const ChannelSpec &Channel, int32_t N, const int32_t *Frames, int32_t *W) {
  const int32_t *Input = Frames + Channel.Offset;
  ChannelPass pass;
  pass.Count = N;
  if (N <= 0)
    return pass;

  int64_t sum = 0;
  uint32_t peak = 0;
  // The first raw value seeds the filter and is neither smoothed nor counted.
  int64_t y = Input[0];
  W[0] = Input[0];
  // The sum is kept as an integer: every partial sum (at most 16000 squares
  // of at most 2^30) is exactly representable in a double, so the result is
  // the same as summing in doubles. Smoothed 16-bit samples stay within
  // ±32768, so each square would fit 32 bits; 64 bits keep a stray value in
  // the working array from overflowing.
  const auto step = [&](int64_t x) {
    if constexpr (FixedDivisor != 0)
      y = Smooth<FixedDivisor>(x, y);
    else
      y = SmoothBy(Channel.Divisor, x, y);
    if constexpr (KeepsPeak)
      peak = std::max<uint32_t>(peak, static_cast<uint32_t>(y < 0 ? -y : y));
    sum += y * y;
  };

  const int32_t last = LastNonZeroValue(Frames, Channel.Offset, N);
  int32_t i = 1;
  for (; i <= last; ++i) {
    step(Input[2 * i]);
    W[i] = static_cast<int32_t>(y);
  }
  // Only zeros follow up to N - 1: the filter decays to zero within a few
  // dozen values and then stays there, adding nothing to the sum or peak.
  for (; i < N && y != 0; ++i) {
    step(0);
    W[i] = static_cast<int32_t>(y);
  }
  std::fill(W + i, W + N, 0);
  // Entry N is never copied from the input: it is what this step left there
  // in the previous pass.
  step(W[N]);
  W[N] = static_cast<int32_t>(y);

  pass.SumOfSquares = static_cast<double>(sum);
  pass.Peak = static_cast<uint16_t>(std::min<uint32_t>(peak, UINT16_MAX));
  return pass;
}

}  // namespace

ChannelPass MeasureChannel(const ChannelSpec &Channel, int32_t BufferSize,
                           std::span<const int32_t> Input, std::span<int32_t> Work) {
  // Two bytes per value; never more values than the working array holds or
  // the capture array holds whole frames for.
  int64_t n = std::max(0, BufferSize / 2);
  n = std::min<int64_t>(n, static_cast<int64_t>(Work.size()) - 1);
  n = std::min<int64_t>(n, static_cast<int64_t>(Input.size()) / 2);  // whole frames
  const auto count = static_cast<int32_t>(std::max<int64_t>(0, n));
  const int32_t *frames = Input.data();
  if (Channel.Divisor == 4 && Channel.KeepsPeak)
    return Run<4, true>(Channel, count, frames, Work.data());
  if (Channel.Divisor == 2 && !Channel.KeepsPeak)
    return Run<2, false>(Channel, count, frames, Work.data());
  if (Channel.KeepsPeak)
    return Run<0, true>(Channel, count, frames, Work.data());
  return Run<0, false>(Channel, count, frames, Work.data());
}
