#include "measure/channel_measurement.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Largest i below N whose input value Input[2i] is not zero, or -1. Only the
// first half of the values of a pass come from the sound card; the rest are
// the zero upper part of the capture array, so searching from the end finds
// the last real sample quickly. Blocks are OR-ed without an early exit so the
// compiler can vectorise them.
int32_t LastNonZeroValue(const int32_t *Input, int32_t N) {
  constexpr int32_t Block = 64;
  int32_t end = N;
  while (end > 0) {
    const int32_t begin = std::max(0, end - Block);
    int32_t any = 0;
    for (int32_t i = begin; i < end; ++i)
      any |= Input[2 * i];
    if (any != 0) {
      for (int32_t i = end - 1; i >= begin; --i)
        if (Input[2 * i] != 0)
          return i;
    }
    end = begin;
  }
  return -1;
}

// FixedDivisor is the channel's divisor made a compile-time constant, so the
// truncating division becomes a shift with a sign fix-up instead of a
// hardware divide on the filter's serial path; 0 means "use Channel.Divisor".
template <int32_t FixedDivisor, bool KeepsPeak>
ChannelPass Run(const ChannelSpec &Channel, int32_t N, const int32_t *Input, int32_t *W) {
  const int32_t d = FixedDivisor != 0 ? FixedDivisor : Channel.Divisor;
  ChannelPass pass;
  pass.Count = N;
  if (N <= 0)
    return pass;

  int64_t sum = 0;
  uint32_t peak = 0;
  // The first raw value seeds the filter and is neither smoothed nor counted.
  int32_t y = Input[0];
  W[0] = y;
  // x/d + y - y/d evaluated exactly and truncated toward zero is the integer
  // quotient (x + (d - 1)·y) / d, which C++ truncates toward zero. The sum is
  // kept as an integer: every partial sum (at most 16000 squares of at most
  // 2^30) is exactly representable in a double, so the result is the same as
  // summing in doubles.
  const auto step = [&](int32_t x) {
    y = static_cast<int32_t>((x + int64_t{d - 1} * y) / d);
    if constexpr (KeepsPeak)
      peak = std::max<uint32_t>(peak, static_cast<uint32_t>(std::abs(int64_t{y})));
    sum += int64_t{y} * y;
  };

  const int32_t last = LastNonZeroValue(Input, N);
  int32_t i = 1;
  for (; i <= last; ++i) {
    step(Input[2 * i]);
    W[i] = y;
  }
  // Only zeros follow up to N - 1: the filter decays to zero within a few
  // dozen values and then stays there, adding nothing to the sum or peak.
  for (; i < N && y != 0; ++i) {
    step(0);
    W[i] = y;
  }
  std::fill(W + i, W + N, 0);
  // Entry N is never copied from the input: it is what this step left there
  // in the previous pass.
  step(W[N]);
  W[N] = y;

  pass.SumOfSquares = static_cast<double>(sum);
  pass.Peak = static_cast<uint16_t>(std::min<uint32_t>(peak, UINT16_MAX));
  return pass;
}

}  // namespace

ChannelPass MeasureChannel(const ChannelSpec &Channel, int32_t BufferSize,
                           std::span<const int32_t> Input, std::span<int32_t> Work) {
  // Two bytes per value; never more values than the working array holds or
  // the capture array can supply at this channel's offset.
  int64_t n = std::max(0, BufferSize / 2);
  n = std::min<int64_t>(n, static_cast<int64_t>(Work.size()) - 1);
  n = std::min<int64_t>(n, (static_cast<int64_t>(Input.size()) - Channel.Offset + 1) / 2);
  const auto count = static_cast<int32_t>(std::max<int64_t>(0, n));
  const int32_t *input = Input.data() + Channel.Offset;
  if (Channel.Divisor == 4 && Channel.KeepsPeak)
    return Run<4, true>(Channel, count, input, Work.data());
  if (Channel.Divisor == 2 && !Channel.KeepsPeak)
    return Run<2, false>(Channel, count, input, Work.data());
  if (Channel.KeepsPeak)
    return Run<0, true>(Channel, count, input, Work.data());
  return Run<0, false>(Channel, count, input, Work.data());
}
