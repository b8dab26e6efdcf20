/*
 * Runs SwitchInputLevel once per table row and compares the returned state and line value with the
 * row's. The level drops at a peak of 30500 and rises below 15000; peaks between leave either
 * state as it is.
 */
#include <gtest/gtest.h>

#include "measure/level_switching.h"

namespace {
const InputLevelState AtStart{0, 0.865, 0.0288};
const InputLevelState Lowered{1, 1.565, 0.055};
// Differs from AtStart only in the current factor: a switch down and back does not return to the
// start state.
const InputLevelState Restored{0, 0.865, 0.03};
}  // namespace

TEST(SwitchInputLevel, ThresholdsOnBothSides) {
  const struct {
    const char *Name;
    InputLevelState From;
    uint16_t Peak;
    InputLevelState To;
    // Empty where the level holds and no new line value is due.
    std::optional<int32_t> Line;
  } cases[] = {
      {"full, just below", AtStart, 30499, AtStart, std::nullopt},
      {"full, at the threshold", AtStart, 30500, Lowered, 35535},
      {"full, quiet keeps the start factor", AtStart, 0, AtStart, std::nullopt},
      {"lowered, at the threshold", Lowered, 15000, Lowered, std::nullopt},
      {"lowered, still loud", Lowered, 32768, Lowered, std::nullopt},
      {"lowered, just below", Lowered, 14999, Restored, 65535},
      {"restored, loud again", Restored, 30500, Lowered, 35535},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const InputLevelStep step = SwitchInputLevel(c.From, c.Peak);
    EXPECT_EQ(step.State.GainReduced, c.To.GainReduced);
    EXPECT_EQ(step.State.VoltageGain, c.To.VoltageGain);
    EXPECT_EQ(step.State.CurrentGain, c.To.CurrentGain);
    EXPECT_EQ(step.LineValue, c.Line);
  }
}
