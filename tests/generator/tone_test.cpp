#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "generator/tone.h"
#include "tests/support/form_fixture.h"

namespace {
constexpr int SamplesPerBuffer = 4096;

// The tone as a plain double formula, written independently of the unit.
int16_t Expected(long long Index, int Frequency, int Amplitude) {
  return static_cast<int16_t>(
      std::nearbyint(std::sin(Index / 22050.0 * 3.14159 * 2 * Frequency) * Amplitude));
}

// The whole stream played so far, buffers joined.
std::vector<int16_t> Stream(const FakeAudioOut &Out) {
  std::vector<int16_t> all;
  for (const auto &buffer : Out.Played)
    all.insert(all.end(), buffer.begin(), buffer.end());
  return all;
}
}  // namespace

TEST(ToneIndex, ContinuesAcrossBuffersAndWrapsAfter2To31Samples) {
  struct Case { int64_t Filled; int32_t Position; int32_t Index; };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 4096},
      {3, 4095, 16383},
      {524287, 4095, INT32_MAX},  // the last sample before the wrap
      {524288, 0, INT32_MIN},     // 2^31 samples: negative from here on
      {524288, 7, INT32_MIN + 7},
      {1048576, 5, 5},  // 2^32 samples: back to the start
  };
  for (const Case &c : cases)
    EXPECT_EQ(ToneIndex(SamplesPerBuffer, c.Filled, c.Position), c.Index)
        << "buffer " << c.Filled << " sample " << c.Position;
}

// Late in the stream (999 Hz, full amplitude) the argument of the sine is
// about 6e8 radians. These samples, checked against 60-digit arithmetic and
// each well away from a rounding half, come out one unit off when the time or
// the constant 3.14159 is held as a double instead of in extended precision.
TEST(ToneSample, KeepsExtendedPrecisionLateInTheStream) {
  struct Case { int32_t Index; int16_t Sample; };
  const Case cases[] = {
      {2147481379, 24270}, {2147479576, 10837}, {2147476477, 8665}, {2147473187, -2941},
      {2147483176, -9740}, {2147481841, 12896}, {2147481176, -12803}, {2147479963, -4162},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ToneSample(c.Index, 22050, 999, 32700), c.Sample) << "index " << c.Index;
}

TEST(ToneSample, AfterTheWrapPlaysNegativeTime) {
  // sin(-2^31 / 22050 x 3.14159 x 2 x 50) x 3000 = -2714.878...
  EXPECT_EQ(ToneSample(INT32_MIN, 22050, 50, 3000), -2715);
  EXPECT_EQ(ToneSample(INT32_MIN + 1, 22050, 50, 3000), -2733);
}

TEST(ToneOutput, PlaysTheStartToneContinuouslyAcrossBuffers) {
  FormFixture f;
  f.Out->PlayOne();
  f.Out->PlayOne();
  ASSERT_EQ(f.Out->Played.size(), 6u);  // four primed at start, two refills

  const std::vector<int16_t> stream = Stream(*f.Out);
  ASSERT_EQ(stream.size(), 6u * SamplesPerBuffer);
  EXPECT_EQ(stream[0], 0);
  for (size_t k = 0; k < stream.size(); ++k)
    ASSERT_EQ(stream[k], Expected(k, 50, 3000)) << "sample " << k;
}

TEST(ToneOutput, ZeroAmplitudeGivesSilenceAndKeepsPlaying) {
  FormFixture f;
  f.S().Amplitude = 0;
  f.Out->PlayOne();
  f.Out->PlayOne();
  ASSERT_EQ(f.Out->Played.size(), 6u);
  for (size_t b = 4; b < 6; ++b)
    for (int16_t sample : f.Out->Played[b])
      ASSERT_EQ(sample, 0);
}

TEST(ToneOutput, NewFrequencyStartsAtTheNextBufferWithoutPhaseMatching) {
  FormFixture f;
  f.Form->ToneFrequency = 1000;
  f.Out->PlayOne();

  // Buffers already queued keep 50 Hz; the refilled one is 1000 Hz at its
  // absolute time, so the waveform jumps at the boundary.
  const std::vector<int16_t> &old = f.Out->Played[3];
  const std::vector<int16_t> &next = f.Out->Played[4];
  EXPECT_EQ(old.back(), Expected(4 * SamplesPerBuffer - 1, 50, 3000));
  for (int i = 0; i < SamplesPerBuffer; ++i)
    ASSERT_EQ(next[i], Expected(4 * SamplesPerBuffer + i, 1000, 3000)) << "sample " << i;
  EXPECT_NE(next[0], Expected(4 * SamplesPerBuffer, 50, 3000));
}

TEST(ToneOutput, FillsWholeSamplesOnlyAndKeepsTheSize) {
  FormFixture f;
  unsigned char buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 0x5A);
  int32_t size = 7;  // three samples and one byte left alone
  f.S().Amplitude = 32700;
  f.Form->ToneFrequency = 5000;

  EXPECT_TRUE(f.Form->AudioOut1FillBuffer(buffer, size));
  EXPECT_EQ(size, 7);
  // Four buffers were filled at start, so this one begins at index 4 x 3.
  int16_t samples[3];
  std::memcpy(samples, buffer, sizeof samples);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(samples[i], Expected(12 + i, 5000, 32700)) << "sample " << i;
  EXPECT_EQ(buffer[6], 0x5A);
  EXPECT_EQ(buffer[7], 0x5A);
}
