// Program mixer values are amplitude fractions; each law must turn them into
// element settings that really give that fraction.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/alsa/volume_scale.h"

namespace {

// The sound server's volumes: 0..65536 with 65536 = unity, gain (raw/65536)^3.
TEST(VolumeScale, CubicServerVolumeGivesTheAmplitudeFraction) {
  for (int32_t value : {65535, 35535, 16384, 1000}) {
    const long raw = RawForVolume(TVolumeLaw::Cubic, value, 0, 65536);
    const double gain = std::pow(raw / 65536.0, 3);
    EXPECT_NEAR(gain, value / 65535.0, 1e-4) << value;
    EXPECT_NEAR(VolumeForRaw(TVolumeLaw::Cubic, raw, 0, 65536), value, 2) << value;
  }
  EXPECT_EQ(RawForVolume(TVolumeLaw::Cubic, 65535, 0, 65536), 65536);
  EXPECT_EQ(RawForVolume(TVolumeLaw::Cubic, 0, 0, 65536), 0);
}

TEST(VolumeScale, DecibelsCountDownFromTheTopOfTheElementsRange) {
  struct Case {
    int32_t Value;
    long MaxCentiDb;
    long CentiDb;
  };
  for (const Case &c : {Case{65535, 0, 0}, Case{65535, 1200, 1200}, Case{35535, 0, -532},
                        Case{32768, 600, -2}, Case{0, 0, MuteCentiDb}}) {
    EXPECT_EQ(CentiDbForVolume(c.Value, c.MaxCentiDb), c.CentiDb) << c.Value;
    // Hundredths of a dB resolve the fraction to about 0.1 %.
    EXPECT_NEAR(VolumeForCentiDb(c.CentiDb, c.MaxCentiDb), c.Value, 1 + c.Value / 800) << c.Value;
  }
}

TEST(VolumeScale, LinearSpansTheRawRangeAndOutOfRangeValuesAreClamped) {
  struct Case {
    int32_t Value;
    long Raw;
  };
  for (const Case &c : {Case{0, -10}, Case{65535, 90}, Case{32768, 40}, Case{-5, -10},
                        Case{70000, 90}}) {
    EXPECT_EQ(RawForVolume(TVolumeLaw::Linear, c.Value, -10, 90), c.Raw) << c.Value;
  }
  EXPECT_EQ(VolumeForRaw(TVolumeLaw::Linear, 90, -10, 90), 65535);
  EXPECT_EQ(VolumeForRaw(TVolumeLaw::Linear, 5, 5, 5), 0) << "an empty range";
}

// The gain is read from what the element holds (its dB, else its raw value),
// relative to the top of its range: a card's steps decide, not the value
// asked for.
TEST(VolumeScale, GainIsWhatTheElementHoldsRelativeToItsTop) {
  // A capture gain in 1.5 dB steps: 35535 asks for -5.32 dB and the element
  // takes its nearest step, -6.0 dB, which leaves 0.501 of the amplitude.
  const long asked = CentiDbForVolume(35535, 0);
  const long coarseStep = 150 * std::lround(asked / 150.0);
  ASSERT_EQ(coarseStep, -600);
  struct Case {
    const char *Name;
    double Gain, Expected;
  };
  const Case cases[] = {
      {"coarse dB step", GainOfCentiDb(coarseStep, 0), 0.501187},
      {"hundredths of a dB, top at +12 dB", GainOfCentiDb(1200 + asked, 1200), 0.542001},
      {"top of a range above 0 dB", GainOfCentiDb(1200, 1200), 1.0},
      {"muted", GainOfCentiDb(MuteCentiDb, 0), 0.0},
      {"a server's cubic volume", GainOfRaw(TVolumeLaw::Cubic, 53441, 0, 65536), 0.542230},
      {"linear, offset range", GainOfRaw(TVolumeLaw::Linear, 40, -10, 90), 0.5},
      {"above the range", GainOfRaw(TVolumeLaw::Linear, 120, -10, 90), 1.0},
      {"an empty range", GainOfRaw(TVolumeLaw::Cubic, 5, 5, 5), 0.0},
  };
  for (const Case &c : cases)
    EXPECT_NEAR(c.Gain, c.Expected, 1e-6) << c.Name;
  EXPECT_GT(std::abs(GainOfCentiDb(coarseStep, 0) - 35535.0 / 65535.0), 0.04)
      << "the step, not the designed factor";
}

}  // namespace
