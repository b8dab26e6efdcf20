#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "measure/channel_measurement.h"

namespace {

using Samples = std::array<int32_t, 44100>;
using Work = std::array<int32_t, 16001>;

// The pass written the plain way: copy every value, then smooth all of them
// in floating point, truncating each result. The measured kernel must agree
// with it bit for bit, working array included.
ChannelPass ReferencePass(const ChannelSpec &c, const Samples &in, Work &w) {
  const int32_t n = 16000;
  for (int32_t i = 0; i < n; ++i)
    w[i] = in[2 * i + c.Offset];
  ChannelPass pass;
  pass.Count = n;
  for (int32_t i = 1; i <= n; ++i) {
    const long double exact = static_cast<long double>(w[i]) / c.Divisor + w[i - 1] -
                              static_cast<long double>(w[i - 1]) / c.Divisor;
    const auto y = static_cast<int32_t>(std::trunc(exact));
    w[i] = y;
    if (c.KeepsPeak && static_cast<uint32_t>(std::abs(y)) >= pass.Peak)
      pass.Peak = static_cast<uint16_t>(std::abs(y));
    pass.SumOfSquares += static_cast<double>(y * y);
  }
  return pass;
}

struct Buffers {
  std::unique_ptr<Samples> In = std::make_unique<Samples>();
  std::unique_ptr<Work> W = std::make_unique<Work>();
};

// Puts Value into the first Frames frames of one channel.
void Fill(Samples &in, const ChannelSpec &c, int Frames, int32_t Value) {
  for (int m = 0; m < Frames; ++m)
    in[2 * m + c.Offset] = Value;
}

}  // namespace

struct KnownSum {
  const char *Name;
  ChannelSpec Channel;
  int Frames;
  int32_t Value;
  double SumOfSquares;
  uint16_t Peak;
};

// The first raw value seeds the filter and is not counted, so 8000 equal
// samples give 7999 full squares plus the decaying tail.
TEST(MeasureChannel, KnownSums) {
  const KnownSum cases[] = {
      {"silence", VoltageChannel, 8000, 0, 0.0, 0},
      {"left 1000", VoltageChannel, 8000, 1000, 8000281173.0, 1000},
      {"right 1000", CurrentChannel, 8000, 1000, 7999333214.0, 0},
      {"one left 100", VoltageChannel, 1, 100, 12595.0, 75},
      {"left full-scale negative", VoltageChannel, 8000, -32768, 8590241354359.0, 32768},
  };
  for (const KnownSum &k : cases) {
    SCOPED_TRACE(k.Name);
    Buffers b;
    Fill(*b.In, k.Channel, k.Frames, k.Value);
    const ChannelPass pass = MeasureChannel(k.Channel, 32000, *b.In, *b.W);
    EXPECT_EQ(pass.Count, 16000);
    EXPECT_EQ(pass.SumOfSquares, k.SumOfSquares);
    EXPECT_EQ(pass.Peak, k.Peak);
  }
}

TEST(MeasureChannel, MatchesThePlainPassBitForBit) {
  std::mt19937 random(4);
  std::uniform_int_distribution<int32_t> any(-32768, 32767);
  std::uniform_int_distribution<int32_t> small(-3, 3);

  struct Case {
    const char *Name;
    std::function<void(Samples &)> Make;
  };
  const Case cases[] = {
      {"sine with noise",
       [&](Samples &in) {
         for (int m = 0; m < 8000; ++m) {
           const double phase = 2 * M_PI * 50 * m / 44100.0;
           in[2 * m] = static_cast<int32_t>(12000 * std::sin(phase)) + small(random);
           in[2 * m + 1] = static_cast<int32_t>(-7000 * std::cos(phase)) + small(random);
         }
       }},
      {"random full scale", [&](Samples &in) { for (int k = 0; k < 16000; ++k) in[k] = any(random); }},
      // Zero stretches inside the data, and values after the filter has
      // settled to zero, must not be skipped.
      {"bursts",
       [&](Samples &in) {
         for (int k : {0, 1, 500, 501, 502, 9000, 9001, 15998, 15999})
           in[k] = any(random);
       }},
      // Samples in the upper part reach the last value and so the entry that
      // the next pass carries over.
      {"last value", [&](Samples &in) { in[31998] = -20000; in[31999] = 30001; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Buffers mine, plain;
    c.Make(*mine.In);
    *plain.In = *mine.In;
    for (int passNo = 0; passNo < 2; ++passNo) {
      for (const ChannelSpec &channel : {VoltageChannel, CurrentChannel}) {
        const ChannelPass got = MeasureChannel(channel, 32000, *mine.In, *mine.W);
        const ChannelPass want = ReferencePass(channel, *plain.In, *plain.W);
        ASSERT_EQ(got.SumOfSquares, want.SumOfSquares) << "pass " << passNo;
        ASSERT_EQ(got.Peak, want.Peak) << "pass " << passNo;
        ASSERT_EQ(*mine.W, *plain.W) << "pass " << passNo;
      }
    }
  }
}

TEST(MeasureChannel, CarriesTheLastEntryIntoTheNextPass) {
  Buffers b;
  (*b.W)[16000] = 400;  // left there by a previous pass
  const ChannelPass pass = MeasureChannel(CurrentChannel, 32000, *b.In, *b.W);
  // Last step: (400 + 0) / 2 = 200, the only non-zero value.
  EXPECT_EQ(pass.SumOfSquares, 200.0 * 200.0);
  EXPECT_EQ((*b.W)[16000], 200);
}

TEST(MeasureChannel, NeverRunsPastItsArrays) {
  Buffers b;
  b.In->fill(1);
  const ChannelPass pass = MeasureChannel(CurrentChannel, 100000, *b.In, *b.W);
  EXPECT_EQ(pass.Count, 16000);
  EXPECT_EQ(MeasureChannel(VoltageChannel, -2, *b.In, *b.W).Count, 0);
}
