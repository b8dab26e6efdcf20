// Which tone a recorded buffer heard, from when the played buffers sounded
// and when the recorded one was at the input.
#include <gtest/gtest.h>

#include "record/sound_matching.h"

namespace {

constexpr int64_t Ms = 1'000'000;
// The program's buffers: 4096 frames at 22050/s played, 8000 at 44100/s recorded.
constexpr int64_t PlayedNs = 185'760'000;
constexpr int64_t RecordedNs = 181'406'000;

const ToneTag Start{50, 3000, 0, -1};
const ToneTag Step0{200, 3000, 1, 0};
const ToneTag Step1{450, 3000, 1, 1};
const ToneTag Step2{700, 3000, 1, 2};

// Played buffer n is filled with Tags[n] and sounds from Latency + n buffers
// on: the output's latency shifts the whole sequence.
SoundMatching Played(const std::vector<ToneTag> &Tags, int64_t LatencyNs) {
  SoundMatching m;
  for (size_t n = 0; n < Tags.size(); ++n) {
    m.Filled(static_cast<int64_t>(n), Tags[n]);
    const int64_t start = LatencyNs + static_cast<int64_t>(n) * PlayedNs;
    m.Sounded(static_cast<int64_t>(n), start, start + PlayedNs);
  }
  return m;
}

}  // namespace

TEST(SoundMatching, ARecordedBufferGetsTheToneThatSoundedThroughAllOfIt) {
  // Buffers 0-1 the start tone, 2-3 step 0, 4 alone step 1 (a step too short
  // for any recorded buffer), 5-8 step 2.
  const std::vector<ToneTag> tags{Start, Start, Step0, Step0, Step1, Step2, Step2, Step2, Step2};
  struct Case {
    const char *Name;
    int64_t LatencyNs;      // when played buffer 0 sounds
    int64_t RecordStartNs;  // when the recorded buffer's first frame was at the input
    std::optional<ToneTag> Heard;
  };
  const Case cases[] = {
      {"inside the start tone", 0, 20 * Ms, Start},
      {"inside step 0, across two of its buffers", 0, 2 * PlayedNs + 100 * Ms, Step0},
      {"reaching into step 0 by a frame", 0, 2 * PlayedNs - RecordedNs + Ms, std::nullopt},
      {"ending just before step 0, but inside the guard", 0, 2 * PlayedNs - RecordedNs - 5 * Ms,
       std::nullopt},
      {"ending a guard's width before step 0", 0, 2 * PlayedNs - RecordedNs - ToneGuardNs - Ms, Start},
      {"step 1 is one buffer: no recorded buffer fits", 0, 4 * PlayedNs + 2 * Ms, std::nullopt},
      {"inside step 2", 0, 6 * PlayedNs, Step2},
      // The same sound 600 ms later at the speaker: a buffer recorded from
      // 671 ms on, where step 0 sounds without the latency, heard the start tone.
      {"latency 600 ms, where step 0 would be without it", 600 * Ms, 671 * Ms, Start},
      {"latency 600 ms, step 0 where it really sounded", 600 * Ms, 600 * Ms + 2 * PlayedNs + 100 * Ms,
       Step0},
      {"before anything sounded", 600 * Ms, 300 * Ms, std::nullopt},
      {"after the last known buffer", 0, 9 * PlayedNs - RecordedNs + 5 * Ms, std::nullopt},
  };
  for (const Case &c : cases) {
    const SoundMatching m = Played(tags, c.LatencyNs);
    EXPECT_EQ(m.ToneHeard(c.RecordStartNs, c.RecordStartNs + RecordedNs), c.Heard) << c.Name;
  }
}

TEST(SoundMatching, AGapInThePlayedSoundOrAnUntoldBufferSpoilsTheBuffersThatSpanIt) {
  SoundMatching m;
  for (int64_t n = 0; n < 6; ++n)
    m.Filled(n, Start);
  // Buffer 2 came 30 ms late (the output ran dry); buffer 4's time is unknown.
  const int64_t starts[] = {0, PlayedNs, 2 * PlayedNs + 30 * Ms, 3 * PlayedNs + 30 * Ms};
  for (int64_t n = 0; n < 4; ++n)
    m.Sounded(n, starts[n], starts[n] + PlayedNs);
  m.Sounded(5, 5 * PlayedNs + 30 * Ms, 6 * PlayedNs + 30 * Ms);

  EXPECT_EQ(m.ToneHeard(20 * Ms, 20 * Ms + RecordedNs), Start);
  EXPECT_EQ(m.ToneHeard(PlayedNs + 100 * Ms, PlayedNs + 100 * Ms + RecordedNs), std::nullopt);
  // Readings a millisecond apart are one sound.
  SoundMatching close;
  close.Filled(0, Start);
  close.Filled(1, Start);
  close.Sounded(0, 0, PlayedNs);
  close.Sounded(1, PlayedNs + Ms, 2 * PlayedNs + Ms);
  EXPECT_EQ(close.ToneHeard(100 * Ms, 100 * Ms + RecordedNs), Start);
  // Across the untold buffer 4.
  EXPECT_EQ(m.ToneHeard(4 * PlayedNs, 4 * PlayedNs + RecordedNs), std::nullopt);
}

TEST(SoundMatching, AfterANewStartTheCountBeginsAgainAndOldNumbersAreNotMistaken) {
  SoundMatching m;
  m.Filled(0, Start);
  m.Filled(1, Start);
  // The output started anew: its buffer 0 now carries step 0; a late notice
  // for the old buffer 1 finds no tag.
  m.Filled(0, Step0);
  m.Sounded(1, 0, PlayedNs);
  m.Sounded(0, PlayedNs, 2 * PlayedNs);
  EXPECT_EQ(m.ToneHeard(0 + 20 * Ms, 20 * Ms + RecordedNs), std::nullopt);
  m.Filled(1, Step0);
  m.Sounded(1, 2 * PlayedNs, 3 * PlayedNs);
  EXPECT_EQ(m.ToneHeard(PlayedNs + 100 * Ms, PlayedNs + 100 * Ms + RecordedNs), Step0);
}
