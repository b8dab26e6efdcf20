#include <gtest/gtest.h>

#include "measure/channel_value.h"
#include "measure/readout_text.h"

TEST(ChannelValue, KnownReadings) {
  EXPECT_EQ(VoltageValueOf(0.0, 16000, 0.865), 0.0);
  EXPECT_EQ(CurrentValueOf(0.0, 16000, 0.0288), 0.0);
  EXPECT_NEAR(VoltageValueOf(8000281173.0, 16000, 0.865), 22.152, 0.001);
  EXPECT_NEAR(VoltageValueOf(12595.0, 16000, 0.865), 3.3014, 0.0001);
  EXPECT_NEAR(CurrentValueOf(7999333214.0, 16000, 0.0288), 20.364, 0.001);
  EXPECT_NEAR(CurrentValueOf(7999333214.0, 16000, 0.03), 21.212, 0.001);
  // The voltage reading is a distance from the zero point, never negative:
  // rms 100 at 0.5 is 30 counts below it.
  EXPECT_NEAR(VoltageValueOf(100.0 * 100.0 * 16000, 16000, 0.5), 30.0 / 24.0, 1e-12);
}

TEST(Readout, RoundsHalvesToEvenAndAlwaysWritesAPoint) {
  const struct {
    double Value;
    const char *Voltage;
    const char *Current;
  } cases[] = {
      {0.0, "0.00 V", "0.0 mA"},
      {0.25, "0.00 V", "0.2 mA"},
      {0.75, "0.00 V", "0.8 mA"},
      {3.30, "0.00 V", "3.3 mA"},
      {20.364, "0.02 V", "20.4 mA"},
      // 22.15 is stored a little below itself; times 10 that is still below
      // 221.5 in extended precision, though a double product rounds to 221.5.
      {22.15, "0.02 V", "22.1 mA"},
      {25.0, "0.02 V", "25.0 mA"},
      {35.0, "0.04 V", "35.0 mA"},
      {1995.0, "2.00 V", "1995.0 mA"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(VoltageReadout(c.Value), c.Voltage);
    EXPECT_EQ(CurrentReadout(c.Value), c.Current);
  }
  EXPECT_EQ(FixedText(5.0L, 1, 6), "   5.0");
}
