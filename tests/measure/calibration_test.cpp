#include <gtest/gtest.h>

#include <cmath>

#include "generator/source_calibration.h"
#include "measure/calibration.h"

// The multiplier found makes the same signal read the true value.
TEST(Calibration, TheNewMultiplierReadsTheTrueValueAndZeroOrNonsenseIsRefused) {
  // 200.55 mV read at multiplier 1 means a scaled RMS of 24 x 200.55 + 80.
  const CalibrationStep v = VoltageCalibration(1.0, 200.5528, 404.4389);
  ASSERT_TRUE(v.Multiplier);
  EXPECT_NEAR(*v.Multiplier, 2.0, 1e-5);
  // Calibrating again from a calibrated reading composes.
  const CalibrationStep again = VoltageCalibration(2.0, 404.4389, 200.5528);
  ASSERT_TRUE(again.Multiplier);
  EXPECT_NEAR(*again.Multiplier, 1.0, 1e-5);

  const CalibrationStep i = CurrentCalibration(1.0, 20.3638, 10.1819);
  ASSERT_TRUE(i.Multiplier);
  EXPECT_NEAR(*i.Multiplier, 0.5, 1e-9);

  // Amplitude 3000 reads 0.10 V (100.23 mV before rounding) as designed.
  const SourceCalibrationStep s = SourceCalibration(1.0, 3000, 300.682);
  ASSERT_TRUE(s.Multiplier);
  EXPECT_NEAR(*s.Multiplier, 3.0, 1e-4);

  struct Refused {
    const char *Name;
    double Reading, True;
    CalibrationRefusal Why;
  };
  const Refused refused[] = {
      {"true value zero", 200, 0, CalibrationRefusal::TrueValueNotPositive},
      {"true value negative", 200, -1, CalibrationRefusal::TrueValueNotPositive},
      {"true value not a number", 200, std::nan(""), CalibrationRefusal::TrueValueNotPositive},
      {"reading zero", 0, 100, CalibrationRefusal::ZeroReading},
      // Near silence the voltmeter reads up to 80/24 mV of its zero point:
      // the read-out shows 0.00 V and there is nothing to scale.
      {"reading shown as 0.00 V", 3.3, 100, CalibrationRefusal::ZeroReading},
  };
  for (const Refused &r : refused) {
    SCOPED_TRACE(r.Name);
    const CalibrationStep step = VoltageCalibration(1.0, r.Reading, r.True);
    EXPECT_FALSE(step.Multiplier);
    EXPECT_EQ(step.Refusal, r.Why);
  }
  EXPECT_EQ(CurrentCalibration(1.0, 0.04, 5).Refusal, CalibrationRefusal::ZeroReading);
  EXPECT_TRUE(SourceCalibration(1.0, 200, 100).ZeroReading);  // "0.00 V"
  EXPECT_TRUE(SourceCalibration(1.0, 3000, -0.1).TrueValueNotPositive);
}
