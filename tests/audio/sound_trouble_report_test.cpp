// Lost sound told on stderr: at once the first time, then at most every ten
// seconds with the counts so far, and never when nothing was lost.
#include <gtest/gtest.h>

#include "audio/sound_trouble_report.h"

namespace {

struct Step {
  int64_t AtMs;
  SoundTroubleCounts Counts;
  const char *Printed;  // null: nothing printed
};

void Walk(SoundTroubleReport &Report, const std::vector<Step> &Steps) {
  for (const Step &step : Steps) {
    const std::optional<std::string> line = Report.Offer(step.Counts, step.AtMs);
    if (step.Printed)
      EXPECT_EQ(line.value_or("(nothing)"), step.Printed) << "at " << step.AtMs << " ms";
    else
      EXPECT_FALSE(line) << "at " << step.AtMs << " ms: " << *line;
  }
}

TEST(SoundTroubleReport, TellsTheFirstLossAtOnceAndLaterOnesAtMostEveryTenSeconds) {
  SoundTroubleReport report;
  Walk(report, {
      {0, {0, 0, 0}, nullptr},
      {60000, {0, 0, 0}, nullptr},  // nothing lost: nothing to say, however long
      {61000, {0, 0, 1},
       "tz4panel: sound lost so far: recording 0 overruns (0 frames without a free buffer), "
       "playback 1 underruns\n"},
      {62000, {1, 0, 1}, nullptr},
      {70999, {2, 0, 3}, nullptr},
      {71000, {2, 0, 3},
       "tz4panel: sound lost so far: recording 2 overruns (0 frames without a free buffer), "
       "playback 3 underruns\n"},
      {90000, {2, 0, 3}, nullptr},  // no new loss: silent after the gap too
      {90500, {2, 8000, 3},
       "tz4panel: sound lost so far: recording 2 overruns (8000 frames without a free buffer), "
       "playback 3 underruns\n"},
  });
}

TEST(SoundTroubleReport, KeepsTheCountsOfAStreamThatStartedAgain) {
  SoundTroubleReport report;
  Walk(report, {
      {0, {0, 0, 2},
       "tz4panel: sound lost so far: recording 0 overruns (0 frames without a free buffer), "
       "playback 2 underruns\n"},
      {1000, {0, 0, 0}, nullptr},  // the output started anew: its count begins at 0
      {2000, {0, 0, 1}, nullptr},
      {12000, {0, 0, 1},
       "tz4panel: sound lost so far: recording 0 overruns (0 frames without a free buffer), "
       "playback 3 underruns\n"},
  });
  EXPECT_EQ(report.Totals().PlaybackUnderruns, 3);
}

}  // namespace
