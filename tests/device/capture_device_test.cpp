// Wave input on the private server: what is played into the line-input sink
// arrives in whole buffers on the user-interface thread, sample for sample.
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "audio/alsa/alsa_pcm_in.h"
#include "tests/device/sound_server_tools.h"

namespace {

// A frame pattern that shows a lost, repeated or swapped sample: left counts
// up, right is negative and steps by 3, both never zero.
int16_t LeftOf(int64_t Frame) { return static_cast<int16_t>(1 + Frame % 32000); }
int16_t RightOf(int64_t Frame) { return static_cast<int16_t>(-1 - (3 * Frame) % 32000); }

std::vector<int16_t> Pattern(int64_t Frames) {
  std::vector<int16_t> samples;
  for (int64_t k = 0; k < Frames; ++k) {
    samples.push_back(LeftOf(k));
    samples.push_back(RightOf(k));
  }
  return samples;
}

struct Recording {
  std::vector<int16_t> Samples;
  int Buffers = 0;
  bool OffThread = false;
  std::vector<int32_t> Sizes;
};

void Collect(AlsaPcmIn &In, Recording &Into, bool GiveBack = true) {
  In.OnBufferFilled = [&Into, GiveBack](void *Buffer, int32_t &Size) {
    Into.OffThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    Into.Sizes.push_back(Size);
    const auto *samples = static_cast<const int16_t *>(Buffer);
    Into.Samples.insert(Into.Samples.end(), samples, samples + Size / 2);
    ++Into.Buffers;
    return GiveBack;
  };
}

class CaptureDevice : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
  }
};

TEST_F(CaptureDevice, LineSignalArrivesSampleExactInFullBuffersOnTheUserInterfaceThread) {
  // The monitor delivers nothing while its sink is silent: signal first.
  LinePlayer player(Pattern(44100 * 6));
  RunEventsFor(0.2);
  AlsaPcmIn in;
  Recording got;
  Collect(in, got);
  ASSERT_TRUE(in.Start()) << in.ErrorText();
  ASSERT_TRUE(RunEventsUntil([&] { return got.Buffers >= 12; }, 15)) << got.Buffers << " buffers";

  EXPECT_FALSE(got.OffThread);
  for (int32_t size : got.Sizes)
    EXPECT_EQ(size, 32000);
  size_t first = 0;
  while (first < got.Samples.size() && got.Samples[first] == 0)
    ++first;
  ASSERT_EQ(first % 2, 0u);
  const size_t frames = (got.Samples.size() - first) / 2;
  ASSERT_GE(frames, 40000u) << "the signal started too late to check several buffer joins";
  const int64_t start = got.Samples[first] - 1;  // the pattern's frame number, modulo 32000
  size_t mismatches = 0;
  for (size_t m = 0; m < frames; ++m)
    if (got.Samples[first + 2 * m] != LeftOf(start + m) ||
        got.Samples[first + 2 * m + 1] != RightOf(start + m))
      ++mismatches;
  EXPECT_EQ(mismatches, 0u) << "of " << frames << " frames";
  EXPECT_EQ(in.Overruns(), 0);
  EXPECT_EQ(in.DeviceOverruns(), 0);
}

TEST_F(CaptureDevice, StartRefusesWhileOpenAndKeepsRecording) {
  LinePlayer player(Pattern(44100 * 4));
  AlsaPcmIn in;
  Recording got;
  Collect(in, got);
  ASSERT_TRUE(in.Start()) << in.ErrorText();
  EXPECT_FALSE(in.Start());
  EXPECT_EQ(in.ErrorText(), "Wave Input device is already open");
  EXPECT_TRUE(in.Active());
  EXPECT_TRUE(RunEventsUntil([&] { return got.Buffers >= 3; }, 10));
}

TEST_F(CaptureDevice, BuffersKeptByTheHandlerLeaveTheDeviceWhichClosesWhenNoneIsLeft) {
  LinePlayer player(Pattern(44100 * 4));
  AlsaPcmIn in;
  Recording got;
  Collect(in, got, /*GiveBack=*/false);
  ASSERT_TRUE(in.Start()) << in.ErrorText();
  ASSERT_TRUE(RunEventsUntil([&] { return !in.Active(); }, 10));
  RunEventsFor(0.5);
  EXPECT_EQ(got.Buffers, 2);
  // Closed, so it can be started again.
  EXPECT_TRUE(in.Start()) << in.ErrorText();
}

}  // namespace
