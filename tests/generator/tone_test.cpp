#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "generator/tone.h"
#include "tests/support/form_fixture.h"

namespace {
constexpr int SamplesPerBuffer = 4096;

// The tone as a plain double formula, written independently of the unit.
int16_t Expected(long long Index, int Frequency, int Amplitude) {
  return static_cast<int16_t>(
      std::nearbyint(std::sin(Index / 22050.0 * 3.14159 * 2 * Frequency) * Amplitude));
}

// The tone's defining formula, evaluated the straightforward way in extended
// precision: the generator must give exactly these samples, however it gets
// there.
int16_t ExtendedFormula(int32_t Index, int32_t FrameRate, int32_t Frequency, int32_t Amplitude) {
  const long double t = static_cast<long double>(Index) / static_cast<long double>(FrameRate);
  const long double x = t * 3.14159L * 2 * static_cast<long double>(Frequency);
  return static_cast<int16_t>(std::nearbyint(std::sin(x) * static_cast<long double>(Amplitude)));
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

// Sweep frequencies up to the largest a sweep can reach, each at a few stream
// positions: the start, an hour in, across the wrap to negative indices and
// across their return to zero after 2^32 samples. The amplitude changes from
// sample to sample.
TEST(ToneSample, MatchesTheExtendedPrecisionFormulaSampleForSample) {
  struct Row { int32_t Frequency; int32_t FrameRate; };
  const Row rows[] = {
      {20, 22050},    {50, 22050},      {999, 22050},     {1000, 22050},
      {19997, 22050}, {123457, 22050},  {5000000, 22050}, {INT32_MAX, 22050},
      {999, 44100},   {1234567, 48000},
  };
  const uint32_t windowStarts[] = {0, 79380000, 0x7fffc000u, 0xfffff000u};
  const int32_t amplitudes[] = {32700, 3000, 1, 12345, 0, 32699, 100, 7, 16384};
  constexpr uint32_t WindowLength = 8192;
  for (const Row &row : rows)
    for (uint32_t start : windowStarts)
      for (uint32_t k = 0; k < WindowLength; ++k) {
        // Unsigned arithmetic for the wrap, then the stream's signed reading.
        const auto index = static_cast<int32_t>(start + k);
        const int32_t amplitude = amplitudes[k % std::size(amplitudes)];
        ASSERT_EQ(ToneSample(index, row.FrameRate, row.Frequency, amplitude),
                  ExtendedFormula(index, row.FrameRate, row.Frequency, amplitude))
            << row.Frequency << " Hz at " << row.FrameRate << " frames/s, index " << index
            << ", amplitude " << amplitude;
      }
}

// Arguments chosen to land within 1e-11 of a rounding half (sin x within a
// hair of +-1/2, odd amplitudes), where a sine good to double precision rounds
// the other way than the extended-precision one. The odd frame rates are what
// it takes to get that close.
TEST(ToneSample, RoundsNearHalvesAsTheExtendedPrecisionFormula) {
  struct Case { int32_t Index; int32_t FrameRate; int32_t Frequency; int32_t Amplitude; };
  const Case cases[] = {
      {120264803, 1443176417, 1, 1},    {120264803, 1443176417, 1, 32699},
      {-120264803, 1443176417, 1, 5},   {126080726, 1592597299, 20, 3},
      {1318966490, 931034383, 1, 7},    {24828417, 2128148231, 50, 32699},
      {3877282, 465273447, 50, 5},      {682815998, 431251845, 1, 32699},
      {-438340049, 1052015229, 1, 3},   {-9693205, 465273447, 20, 32699},
  };
  for (const Case &c : cases) {
    const long double x = static_cast<long double>(c.Index) / c.FrameRate * 3.14159L * 2 * c.Frequency;
    const long double product = std::sin(x) * c.Amplitude;
    ASSERT_NEAR(std::fabs(product - std::trunc(product)), 0.5L, 1e-11L) << "not a near half: " << c.Index;
    EXPECT_EQ(ToneSample(c.Index, c.FrameRate, c.Frequency, c.Amplitude),
              ExtendedFormula(c.Index, c.FrameRate, c.Frequency, c.Amplitude))
        << "index " << c.Index << ", amplitude " << c.Amplitude;
  }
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
