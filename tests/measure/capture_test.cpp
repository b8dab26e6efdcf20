/*
 * Checks how raw 16-bit input bytes become entries of the 44100-value sample array, first through
 * StoreInputBuffer alone, then through the form's buffer handler, called directly and fed by the
 * fake input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "measure/capture.h"
#include "tests/support/form_fixture.h"

TEST(StoreInputBuffer, ReadsSignedLittleEndianSamplesAndLeavesTheRest) {
  auto samples = std::make_unique<std::array<int32_t, 44100>>();
  samples->fill(7);
  // 0x8000, 0xFFFF, 0x1234, 0x0001, then an odd trailing byte.
  const uint8_t bytes[] = {0x00, 0x80, 0xFF, 0xFF, 0x34, 0x12, 0x01, 0x00, 0x55};
  // Nine bytes make four whole samples; the 7s filled in beforehand show which entries stay
  // untouched.
  StoreInputBuffer(bytes, sizeof bytes, *samples);
  EXPECT_EQ((*samples)[0], -32768);
  EXPECT_EQ((*samples)[1], -1);
  EXPECT_EQ((*samples)[2], 0x1234);
  EXPECT_EQ((*samples)[3], 1);
  EXPECT_EQ((*samples)[4], 7);  // half a sample is not stored
  EXPECT_EQ((*samples)[44099], 7);
}

TEST(StoreInputBuffer, NeverWritesPastTheArray) {
  auto samples = std::make_unique<std::array<int32_t, 44100>>();
  std::vector<int16_t> oversized(50000, 3);
  // 100000 bytes hold 50000 samples, 5900 more than the array takes, so storing must stop at entry
  // 44099.
  StoreInputBuffer(oversized.data(), static_cast<int32_t>(oversized.size() * 2), *samples);
  EXPECT_EQ((*samples)[44099], 3);

  samples->fill(0);
  StoreInputBuffer(oversized.data(), -4, *samples);
  StoreInputBuffer(nullptr, 32000, *samples);
  EXPECT_EQ((*samples)[0], 0);
}

TEST(AudioIn1BufferFilled, KeepsTheBufferGoingAndOnlyTouchesItsSamples) {
  FormFixture f;
  std::vector<int16_t> buffer(16000, -5);
  int32_t size = 32000;
  EXPECT_TRUE(f.Form->AudioIn1BufferFilled(buffer.data(), size));
  EXPECT_EQ(size, 32000);

  EXPECT_TRUE(f.In->Deliver(std::vector<int16_t>(16000, 9)));
  const auto &in = f.S().InputSamples;
  EXPECT_EQ(in[0], 9);
  EXPECT_EQ(in[15999], 9);
  // 32000 bytes reach entries 0 to 15999 and no further.
  for (size_t k = 16000; k < in.size(); ++k)
    ASSERT_EQ(in[k], 0) << "entry " << k;
}
