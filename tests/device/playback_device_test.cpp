// Wave output on the private server: what the fill handler writes is what the
// output sink plays, buffer after buffer in ring order.
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <set>

#include "audio/alsa/alsa_pcm_out.h"
#include "tests/device/sound_server_tools.h"

namespace {

struct Fills {
  std::vector<int16_t> Samples;  // everything filled, in fill order
  std::vector<void *> Buffers;   // which buffer each fill got
  std::vector<int64_t> CountDuringFill;
  bool OffThread = false;
};

// Fills a slow ramp that never repeats within the test and is never zero, so
// the recording can be lined up with it from its first sound.
void FillRamp(AlsaPcmOut &Out, Fills &Into) {
  Out.OnFillBuffer = [&Out, &Into](void *Buffer, int32_t &Size) {
    Into.OffThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    Into.Buffers.push_back(Buffer);
    Into.CountDuringFill.push_back(Out.FilledBuffers());
    auto *samples = static_cast<int16_t *>(Buffer);
    for (int i = 0; i < Size / 2; ++i) {
      samples[i] = static_cast<int16_t>(1 + Into.Samples.size() % 32000);
      Into.Samples.push_back(samples[i]);
    }
    return true;
  };
}

class PlaybackDevice : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
  }
};

TEST_F(PlaybackDevice, OutputSinkPlaysWhatWasFilledSampleExactInRingOrder) {
  OutputRecorder recorder;
  RunEventsFor(0.3);
  Fills fills;
  {
    AlsaPcmOut out;
    FillRamp(out, fills);
    ASSERT_TRUE(out.Start()) << out.ErrorText();
    EXPECT_EQ(fills.Buffers.size(), 4u) << "start fills every buffer before it plays";
    RunEventsFor(2.5);
    EXPECT_EQ(out.Underruns(), 0);
    EXPECT_EQ(out.FilledBuffers(), static_cast<int64_t>(fills.Buffers.size()));
  }
  RunEventsFor(0.2);
  const std::vector<int16_t> played = recorder.Stop();

  EXPECT_FALSE(fills.OffThread);
  ASSERT_GE(fills.Buffers.size(), 10u);
  EXPECT_EQ(std::set<void *>(fills.Buffers.begin(), fills.Buffers.begin() + 4).size(), 4u);
  for (size_t k = 0; k < fills.Buffers.size(); ++k) {
    EXPECT_EQ(fills.Buffers[k], fills.Buffers[k % 4]) << "fill " << k;
    EXPECT_EQ(fills.CountDuringFill[k], static_cast<int64_t>(k)) << "fill " << k;
  }

  size_t first = 0;
  while (first < played.size() && played[first] == 0)
    ++first;
  ASSERT_LT(first, played.size()) << "nothing reached the output sink";
  // A monitor misses the first few milliseconds a sink plays (its own
  // latency), so the recording is lined up by the ramp's value; it must still
  // begin inside the first buffer.
  const size_t offset = static_cast<size_t>(played[first] - 1);
  ASSERT_LT(offset, 4096u);
  // The end is cut wherever the output was closed; everything up to there
  // must match, and that must span many buffers.
  size_t matched = 0;
  while (first + matched < played.size() && offset + matched < fills.Samples.size() &&
         played[first + matched] == fills.Samples[offset + matched])
    ++matched;
  EXPECT_GE(matched, 8u * 4096u);
  for (size_t i = first + matched; i < played.size(); ++i)
    ASSERT_EQ(played[i], 0) << "sound that was not filled, " << i - first - matched
                            << " samples after the last match";
}

TEST_F(PlaybackDevice, LateRefillsLeaveAGapAfterWhichTheToneGoesOnInOrder) {
  OutputRecorder recorder;
  RunEventsFor(0.3);
  Fills fills;
  int64_t gaps = 0;
  {
    AlsaPcmOut out;
    FillRamp(out, fills);
    ASSERT_TRUE(out.Start()) << out.ErrorText();
    RunEventsFor(0.5);
    // Longer than the 0.74 s queued: the output must run dry.
    QThread::msleep(1200);
    RunEventsFor(1.5);
    gaps = out.Underruns();
  }
  RunEventsFor(0.2);
  const std::vector<int16_t> played = recorder.Stop();
  EXPECT_GE(gaps, 1);

  // Silence inside, and apart from it exactly what was filled, in order.
  std::vector<int16_t> sound;
  size_t longestSilence = 0, silence = 0;
  for (int16_t sample : played) {
    if (sample != 0) {
      if (!sound.empty())
        longestSilence = std::max(longestSilence, silence);
      silence = 0;
      sound.push_back(sample);
    } else {
      ++silence;
    }
  }
  EXPECT_GE(longestSilence, 22050u * 3 / 10);
  ASSERT_FALSE(sound.empty());
  const size_t offset = static_cast<size_t>(sound[0] - 1);
  ASSERT_LT(offset, 4096u);
  ASSERT_LE(offset + sound.size(), fills.Samples.size());
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), fills.Samples.begin() + offset));
  EXPECT_GT(sound.size(), 12u * 4096u) << "the tone must go on after the gap";
}

TEST_F(PlaybackDevice, StartRefusesWhileOpenWithoutFillingOrCounting) {
  AlsaPcmOut out;
  Fills fills;
  FillRamp(out, fills);
  ASSERT_TRUE(out.Start()) << out.ErrorText();
  RunEventsFor(0.5);
  const size_t fillsBefore = fills.Buffers.size();
  const int64_t countBefore = out.FilledBuffers();
  EXPECT_FALSE(out.Start());
  EXPECT_EQ(out.ErrorText(), "Wave Output device is already open");
  EXPECT_EQ(fills.Buffers.size(), fillsBefore);
  EXPECT_EQ(out.FilledBuffers(), countBefore);
  EXPECT_TRUE(out.Active());
}

TEST_F(PlaybackDevice, StartRefusedWhenTheFirstFillHasNothingThenStartsFromZero) {
  AlsaPcmOut out;
  int calls = 0;
  out.OnFillBuffer = [&](void *, int32_t &) { return ++calls > 1; };
  EXPECT_FALSE(out.Start());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(out.Active());
  EXPECT_EQ(out.FilledBuffers(), 0);
  // The device was given back: the next start opens it again and plays.
  EXPECT_TRUE(out.Start()) << out.ErrorText();
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(out.FilledBuffers(), 4);
}

}  // namespace
