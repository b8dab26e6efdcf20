/*
 * Checks the highest frequency allowed for a device rate, and that single tones and whole sweeps
 * are measured against it.
 */
#include <gtest/gtest.h>

#include "generator/output_limit.h"
#include "generator/sweep.h"

TEST(OutputLimit, IsFourHundredFiftyThousandthsOfTheRateInWholeHertzAtMostTwentyKilohertz) {
  struct Case { int32_t FrameRate, LimitHz; };
  // 22050 x 0.45 = 9922.5 gives 9922, so the fraction is dropped; 48000 x 0.45 = 21600 is cut to
  // 20000. Rates of zero and below give 0.
  for (const Case c : {Case{22050, 9922}, {44100, 19845}, {48000, 20000}, {96000, 20000},
                       {8000, 3600}, {11025, 4961}, {0, 0}, {-1, 0}})
    EXPECT_EQ(OutputLimitHz(c.FrameRate), c.LimitHz) << c.FrameRate;
}

TEST(OutputLimit, HoldsTonesFromTenHertzToTheLimit) {
  for (const auto [hertz, within] :
       {std::pair{9, false}, {10, true}, {999, true}, {9922, true}, {9923, false}, {-10, false}})
    EXPECT_EQ(ToneWithinOutput(hertz, 22050), within) << hertz;
  EXPECT_FALSE(ToneWithinOutput(10, 0));  // no device rate: nothing plays
}

TEST(OutputLimit, TellsASweepWhoseLastStepPassesTheLimit) {
  struct Case { int32_t Start, End, Step; bool Within; };
  for (const Case c : {Case{20, 999, 10, true}, {9000, 9922, 1, true}, {9000, 9923, 1, false},
                       // an end below the start still takes its one step up
                       {9922, 100, 1, false}, {9921, 100, 1, true}, {20000, 30000, 100, false}}) {
    // The third entry is the delay in seconds, fixed at 1 because it does not affect the
    // frequencies. For 9922 down to 100 the one step up lands on 9923, just past the limit.
    const SweepPlan plan = PlanSweep({c.Start, c.End, 1, c.Step});
    EXPECT_EQ(SweepWithinOutput(plan, 22050), c.Within) << c.Start << ".." << c.End;
  }
  EXPECT_EQ(SweepBeyondOutputSign(9922), "nad 9922 Hz výstup nehraje");
}
