// Cutting the program's buffers into ALSA periods.
#include <gtest/gtest.h>

#include "audio/alsa/alsa_periods.h"

namespace {

// Cuts program buffers into periods and checks them in two ways: a table compares WholePartPeriod
// with exact lengths, while the results of CapturePeriods and PlaybackPeriods are held to
// properties such as leaving no remainder.
struct PeriodCase {
  const char *Name;
  size_t BufferFrames;
  unsigned FrameRate, MaxMs;
  size_t Period;
};

TEST(AlsaPeriods, LongestWholePartWithinTheLimit) {
  // The limit in frames is FrameRate * MaxMs / 1000, so 44100 * 50 / 1000 = 2205. 8000 / 3 is not
  // whole, which makes 8000 / 4 = 2000 the longest fitting part.
  const PeriodCase cases[] = {
      {"capture buffer in four parts of 45 ms", 8000, 44100, 50, 2000},
      {"a buffer shorter than the limit is one period", 4096, 22050, 200, 4096},
      {"a longer buffer in halves", 4096, 22050, 100, 2048},
      {"a prime number of frames gets the longest period", 8009, 44100, 50, 2205},
      {"an odd divisor when it is long enough", 6615, 44100, 50, 2205},
      {"no buffer: the longest period", 0, 44100, 50, 2205},
  };
  for (const PeriodCase &c : cases)
    EXPECT_EQ(WholePartPeriod(c.BufferFrames, c.FrameRate, c.MaxMs), c.Period) << c.Name;
}

TEST(AlsaPeriods, PeriodsEndWithTheProgramBuffers) {
  const AlsaPeriods capture = CapturePeriods(8000, 44100);
  EXPECT_EQ(8000 % capture.PeriodFrames, 0u);
  EXPECT_LE(capture.PeriodFrames * 1000 / 44100, 50u);
  const AlsaPeriods playback = PlaybackPeriods(4096, 22050);
  EXPECT_EQ(4096 % playback.PeriodFrames, 0u);
  EXPECT_GE(playback.Periods, 2u);
}

}  // namespace
