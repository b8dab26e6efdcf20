// The recording buffers' rotation, fed as the audio thread feeds it.
#include <gtest/gtest.h>

#include <numeric>

#include "audio/capture_ring.h"

namespace {

// Stereo frames numbered from First: left = n, right = -n.
std::vector<int16_t> Frames(int First, int Count) {
  std::vector<int16_t> samples;
  for (int n = First; n < First + Count; ++n) {
    samples.push_back(static_cast<int16_t>(n));
    samples.push_back(static_cast<int16_t>(-n));
  }
  return samples;
}

TEST(CaptureRing, IrregularBlocksFillWholeBuffersInOrder) {
  CaptureRing ring(2, 100, 2);
  EXPECT_EQ(ring.BufferBytes(), 400);
  // Host blocks of odd sizes, as the pulse route delivers them.
  int next = 0, completed = 0;
  for (int block : {1, 37, 62, 99, 1}) {
    completed += ring.Write(Frames(next, block).data(), block);
    next += block;
  }
  EXPECT_EQ(completed, 2);
  const int first = ring.TakeFilled(), second = ring.TakeFilled();
  ASSERT_EQ(first, 0);
  ASSERT_EQ(second, 1);
  EXPECT_EQ(ring.TakeFilled(), -1);
  const std::vector<int16_t> expected = Frames(0, 200);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 200, ring.Data(first)));
  EXPECT_TRUE(std::equal(expected.begin() + 200, expected.end(), ring.Data(second)));
  EXPECT_EQ(ring.DroppedFrames(), 0);
}

TEST(CaptureRing, WithoutAFreeBufferFramesAreDroppedAndCountedUntilOneIsGivenBack) {
  CaptureRing ring(2, 10, 2);
  EXPECT_EQ(ring.Write(Frames(0, 20).data(), 20), 2);
  EXPECT_EQ(ring.Write(Frames(20, 15).data(), 15), 0);
  EXPECT_EQ(ring.DroppedFrames(), 15);

  const int taken = ring.TakeFilled();
  ring.GiveBack(taken);
  EXPECT_EQ(ring.Write(Frames(35, 12).data(), 12), 1);
  EXPECT_EQ(ring.DroppedFrames(), 17);
  // Recording resumed in the buffer given back, with the frames that came
  // after the gap.
  EXPECT_EQ(ring.TakeFilled(), 1);
  EXPECT_EQ(ring.TakeFilled(), taken);
  EXPECT_EQ(ring.Data(taken)[0], 35);
  EXPECT_EQ(ring.Data(taken)[19], -44);
}

TEST(CaptureRing, MissingHostDataIsRecordedAsSilence) {
  CaptureRing ring(1, 4, 2);
  std::fill(ring.Data(0), ring.Data(0) + 8, int16_t{7});
  EXPECT_EQ(ring.Write(nullptr, 4), 1);
  EXPECT_EQ(ring.TakeFilled(), 0);
  EXPECT_EQ(std::accumulate(ring.Data(0), ring.Data(0) + 8, 0), 0);
}

TEST(CaptureRing, AfterAGapTheBufferBeingFilledStartsAgain) {
  CaptureRing ring(2, 100, 2);
  EXPECT_EQ(ring.Write(Frames(1000, 60).data(), 60), 0);
  ring.RestartPartialBuffer();
  EXPECT_EQ(ring.Write(Frames(0, 100).data(), 100), 1);
  const int index = ring.TakeFilled();
  ASSERT_GE(index, 0);
  const std::vector<int16_t> expected = Frames(0, 100);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ring.Data(index)));
  EXPECT_EQ(ring.DroppedFrames(), 0);
}

}  // namespace

TEST(CaptureRing, EachBufferCarriesWhenItsSoundWasAtTheInput) {
  // 1000 frames/s: a frame lasts 1 ms. Readings 2 ms apart from where the
  // position says are steadied; a buffer begun without one has no time.
  CaptureRing ring(3, 10, 1, 1000);
  const std::vector<int16_t> block(6, 0);
  const int64_t ms = 1'000'000;
  ring.Write(block.data(), 6, 5000 * ms);
  ring.Write(block.data(), 6, 5006 * ms + 2 * ms);
  const int first = ring.TakeFilled();
  ASSERT_GE(first, 0);
  const TSoundSpan span = ring.Span(first);
  EXPECT_EQ(span.StartNs, 5000 * ms);
  // The second reading, 2 ms off, moved the mean by a sixteenth of that.
  EXPECT_NEAR(static_cast<double>(span.EndNs), 5010.125 * ms, 0.01 * ms);
  ring.Write(block.data(), 6, 0);
  ring.Write(block.data(), 6, 0);
  const int second = ring.TakeFilled();
  ASSERT_GE(second, 0);
  EXPECT_FALSE(ring.Span(second).Known());
}
