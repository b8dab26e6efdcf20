// The points of a sweep: each from the buffers that heard its own step.
#include <gtest/gtest.h>

#include "record/sweep_record.h"

namespace {
const std::optional<PhasorReading> NoPhasor;

PhasorReading Reading(double Volts, double Amperes, double Degrees, double Hertz = 100.0) {
  return {Hertz, MeasuredValue{Volts}, MeasuredValue{Amperes}, MeasuredValue{Degrees}};
}
}  // namespace

TEST(SweepRecord, EachStepAveragesItsOwnBuffersAndAStepWithoutOneIsMarked) {
  SweepRecord sweep;
  sweep.Begin(3, {100, 120, 10, 1000, 0});
  sweep.StepSet(0, 100);
  sweep.StepSet(1, 110);
  sweep.StepSet(2, 120);
  EXPECT_EQ(sweep.Add({100, 3000, 3, 0}, 0.40, 0.010, NoPhasor), 0u);
  EXPECT_EQ(sweep.Add({100, 3000, 3, 0}, 0.44, 0.012, NoPhasor), 0u);
  EXPECT_EQ(sweep.Add({120, 3000, 3, 2}, 0.30, 0.0, NoPhasor), 2u);
  // Not the sweep's: an earlier run, no sweep at all, the slider moved
  // during step 2.
  EXPECT_EQ(sweep.Add({110, 3000, 2, 1}, 9, 9, NoPhasor), std::nullopt);
  EXPECT_EQ(sweep.Add({110, 3000, 0, -1}, 9, 9, NoPhasor), std::nullopt);
  EXPECT_EQ(sweep.Add({130, 3000, 3, 2}, 9, 9, NoPhasor), std::nullopt);

  const auto &p = sweep.Points();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].Buffers, 2);
  EXPECT_DOUBLE_EQ(p[0].Volts(), 0.42);
  EXPECT_DOUBLE_EQ(p[0].Amperes(), 0.011);
  EXPECT_DOUBLE_EQ(*p[0].Ohms(), 0.42 / 0.011) << "the meters' |Z| when no buffer had phasors";
  EXPECT_TRUE(p[0].OhmsFromMeters());
  EXPECT_FALSE(p[1].Measured());
  EXPECT_EQ(p[2].Ohms(), std::nullopt) << "no current, no impedance";

  const auto table = SweepTable(p);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0], SweepTableHeader());
  EXPECT_EQ(table[1], (std::vector<std::string>{"100", "", "", "", "", "38.1818", "", "",
                                                "0.420000", "0.0110000",
                                                "|Z| z voltmetru a ampérmetru"}));
  EXPECT_EQ(table[2], (std::vector<std::string>{"110", "", "", "", "", "", "", "", "", "",
                                                "bez měření"}));
  EXPECT_EQ(table[3], (std::vector<std::string>{"120", "", "", "", "", "", "", "", "0.300000",
                                                "0.0000000", ""}));

  sweep.Begin(4);
  EXPECT_TRUE(sweep.Points().empty()) << "a new sweep drops the last one";
}

// How a step's buffers make one phasor point: U1 and I1 are means, the
// phase a mean of the complex power, so that it neither breaks at ±180° nor
// follows a buffer of low level.
TEST(SweepRecord, PhasorsOfAStepAverageToOnePoint) {
  struct Case {
    const char *Name;
    std::vector<PhasorReading> Buffers;
    double Volts, Amperes, Degrees;
  };
  const Case cases[] = {
      {"a resistor", {Reading(0.5, 0.1, 0.2), Reading(0.5, 0.1, -0.2)}, 0.5, 0.1, 0.0},
      {"spread phase", {Reading(0.5, 0.1, 30), Reading(0.5, 0.1, 50)}, 0.5, 0.1, 40.0},
      {"across ±180°", {Reading(0.5, 0.1, 179), Reading(0.5, 0.1, -179)}, 0.5, 0.1, 180.0},
      {"a capacitor", {Reading(0.4, 0.2, -90), Reading(0.6, 0.2, -90)}, 0.5, 0.2, -90.0},
      {"a buffer of noise", {Reading(0.5, 0.1, 0), Reading(0.001, 0.0001, 90)}, 0.2505, 0.05005,
       0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    SweepRecord sweep;
    sweep.Begin(1);
    sweep.StepSet(0, 100);
    for (const PhasorReading &buffer : c.Buffers)
      ASSERT_EQ(sweep.Add({100, 3000, 1, 0}, 0.3, 0.1, buffer), 0u);
    const SweepPoint &point = sweep.Points()[0];
    const std::optional<PhasorReading> mean = point.Phasor();
    ASSERT_TRUE(mean);
    EXPECT_NEAR(mean->Volts->Value, c.Volts, 1e-12);
    EXPECT_NEAR(mean->Amperes->Value, c.Amperes, 1e-12);
    // Wrapped into (-180, 180]; the noise buffer moves it by 2e-6 × 90°.
    EXPECT_NEAR(mean->PhaseDegrees->Value, c.Degrees, 1e-3);
    EXPECT_GT(mean->PhaseDegrees->Value, -180.0);
    EXPECT_NEAR(*point.Ohms(), c.Volts / c.Amperes, 1e-9) << "|Z| from the phasors, not the meters";
    EXPECT_FALSE(point.OhmsFromMeters());
  }
}

TEST(SweepRecord, ARowCarriesThePhasorsAndTheMeters) {
  SweepRecord sweep;
  sweep.Begin(1);
  sweep.StepSet(0, 1000);
  // The meters read low at 1 kHz (their smoothing); the phasors do not.
  sweep.Add({1000, 3000, 1, 0}, 0.36, 0.040, Reading(0.5, 0.05, 60, 999.5));
  sweep.Add({1000, 3000, 1, 0}, 0.36, 0.040, std::nullopt);
  const auto row = SweepTableRow(sweep.Points()[0]);
  EXPECT_EQ(row, (std::vector<std::string>{"1000", "999.500", "0.500000", "0.0500000", "60.00",
                                           "10.0000", "5.0000", "8.6603", "0.360000",
                                           "0.0400000", ""}));
}
