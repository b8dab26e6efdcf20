// The points of a sweep: each from the buffers that heard its own step.
#include <gtest/gtest.h>

#include "record/sweep_record.h"

TEST(SweepRecord, EachStepAveragesItsOwnBuffersAndAStepWithoutOneIsMarked) {
  SweepRecord sweep;
  sweep.Begin(3);
  sweep.StepSet(0, 100);
  sweep.StepSet(1, 110);
  sweep.StepSet(2, 120);
  EXPECT_TRUE(sweep.Add({100, 3000, 3, 0}, 0.40, 0.010));
  EXPECT_TRUE(sweep.Add({100, 3000, 3, 0}, 0.44, 0.012));
  EXPECT_TRUE(sweep.Add({120, 3000, 3, 2}, 0.30, 0.0));
  // Not the sweep's: an earlier run, no sweep at all, the slider moved
  // during step 2.
  EXPECT_FALSE(sweep.Add({110, 3000, 2, 1}, 9, 9));
  EXPECT_FALSE(sweep.Add({110, 3000, 0, -1}, 9, 9));
  EXPECT_FALSE(sweep.Add({130, 3000, 3, 2}, 9, 9));

  const auto &p = sweep.Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].Buffers, 2);
  EXPECT_DOUBLE_EQ(p[0].Volts(), 0.42);
  EXPECT_DOUBLE_EQ(p[0].Amperes(), 0.011);
  EXPECT_DOUBLE_EQ(*p[0].Ohms(), 0.42 / 0.011);
  EXPECT_FALSE(p[1].Measured());
  EXPECT_EQ(p[2].Ohms(), std::nullopt) << "no current, no impedance";

  const auto table = SweepTable(p);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"frekvence [Hz]", "napětí [V]", "proud [A]",
                                                "impedance |Z| [Ω]", "poznámka"}));
  EXPECT_EQ(table[1], (std::vector<std::string>{"100", "0.420000", "0.0110000", "38.182", ""}));
  EXPECT_EQ(table[2], (std::vector<std::string>{"110", "", "", "", "bez měření"}));
  EXPECT_EQ(table[3], (std::vector<std::string>{"120", "0.300000", "0.0000000", "", ""}));

  sweep.Begin(4);
  EXPECT_TRUE(sweep.Points().empty()) << "a new sweep drops the last one";
}
