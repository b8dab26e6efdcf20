// The points of a sweep: each from the buffers that heard its own step.
#include <gtest/gtest.h>

#include "record/sweep_record.h"

namespace {
const std::optional<PhasorReading> NoPhasor;

PhasorReading Reading(double Volts, double Amperes, double Degrees, double Hertz = 100.0) {
  return {Hertz, MeasuredValue{Volts, 0.0}, MeasuredValue{Amperes, 0.0},
          MeasuredValue{Degrees, 0.0}};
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
  EXPECT_EQ(table[1], (std::vector<std::string>{"100", "", "", "", "", "38.1818", "", "", "", "",
                                                "0.420000", "0.0110000",
                                                "|Z| z voltmetru a ampérmetru"}));
  EXPECT_EQ(table[2], (std::vector<std::string>{"110", "", "", "", "", "", "", "", "", "", "", "",
                                                "bez měření"}));
  EXPECT_EQ(table[3], (std::vector<std::string>{"120", "", "", "", "", "", "", "", "", "",
                                                "0.300000", "0.0000000", ""}));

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
                                           "10.0000", "5.0000", "8.6603", "1.37901e-03", "",
                                           "0.360000", "0.0400000", ""}));
}

// U1 and I1 are each the mean of the buffers that had them, the phase and
// what needs it that of the buffers that had both; each mean's uncertainty
// combines the buffers' own.
TEST(SweepRecord, AStepAveragesEachValueOverTheBuffersThatHadIt) {
  SweepPoint point;
  point.FrequencyHz = 1000;
  point.AddBuffer(0.5, 0.01, PhasorReading{1000, MeasuredValue{1.0, 3e-4}, MeasuredValue{0.01, 4e-6},
                                          MeasuredValue{-90.0, 0.02}});
  point.AddBuffer(0.5, 0.0, PhasorReading{1000, MeasuredValue{1.2, 4e-4}, std::nullopt, std::nullopt});
  point.AddBuffer(0.5, 0.0, std::nullopt);
  const std::optional<PhasorReading> mean = point.Phasor();
  ASSERT_TRUE(mean && mean->Volts && mean->Amperes && mean->PhaseDegrees);
  EXPECT_NEAR(mean->Volts->Value, 1.1, 1e-12);
  EXPECT_NEAR(mean->Volts->Uncertainty, 2.5e-4, 1e-15) << "√(3² + 4²) / 2 × 1e-4";
  EXPECT_NEAR(mean->Amperes->Value, 0.01, 1e-15);
  EXPECT_NEAR(mean->Amperes->Uncertainty, 4e-6, 1e-18);
  EXPECT_NEAR(mean->PhaseDegrees->Value, -90.0, 1e-9);
  EXPECT_NEAR(mean->PhaseDegrees->Uncertainty, 0.02, 1e-12);
  EXPECT_NEAR(*point.Ohms(), 110.0, 1e-9);

  // X = -110 Ω at 1 kHz is 1.44686 µF; an inductor has its L and no C.
  const std::vector<std::string> capacitor = SweepTableRow(point);
  EXPECT_EQ(capacitor[8], "");
  EXPECT_EQ(capacitor[9], "1.44686e-06");
  SweepPoint coil;
  coil.FrequencyHz = 1000;
  coil.AddBuffer(1.0, 0.01, Reading(1.0, 0.01, 90.0, 1000));
  const std::vector<std::string> inductor = SweepTableRow(coil);
  EXPECT_EQ(inductor[8], "1.59155e-02");
  EXPECT_EQ(inductor[9], "");
}

// A point whose input heard another frequency than the one played (mean of
// its buffers' own, 0.5 % of the played one allowed) says which, in whole
// hertz; one without phasors cannot tell and is not marked.
TEST(SweepRecord, APointWhoseInputHeardAnotherFrequencyIsMarked) {
  const struct {
    int32_t PlayedHz;
    std::vector<double> InputHz;  // one buffer each; none: a buffer without phasors
    std::optional<double> Foreign;
    const char *Note;
  } cases[] = {
      {1000, {1004.9}, std::nullopt, ""},
      {1000, {995.1}, std::nullopt, ""},
      {1000, {1005.1}, 1005.1, "vstup 1005 Hz"},
      {1000, {994.9}, 994.9, "vstup 995 Hz"},
      {200, {200.9}, std::nullopt, ""},
      {200, {201.1}, 201.1, "vstup 201 Hz"},
      {15000, {7050.0, 7050.0}, 7050.0, "vstup 7050 Hz"},
      {1000, {1000.0, 1020.0}, 1010.0, "vstup 1010 Hz"},
      {1000, {}, std::nullopt, "|Z| z voltmetru a ampérmetru"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.PlayedHz << " Hz played, " << c.InputHz.size()
                                    << " buffers, " << (c.InputHz.empty() ? 0 : c.InputHz[0]));
    SweepPoint point;
    point.FrequencyHz = c.PlayedHz;
    for (const double hertz : c.InputHz)
      point.AddBuffer(0.5, 0.05, Reading(0.5, 0.05, 0.0, hertz));
    if (c.InputHz.empty())
      point.AddBuffer(0.5, 0.05, std::nullopt);
    const std::optional<double> foreign = point.ForeignInputHz();
    ASSERT_EQ(foreign.has_value(), c.Foreign.has_value());
    if (foreign) {
      EXPECT_NEAR(*foreign, *c.Foreign, 1e-9);
    }
    EXPECT_EQ(SweepPointNote(point), c.Note);
    EXPECT_EQ(SweepTableRow(point).back(), c.Note);
  }
  SweepPoint unmeasured;
  unmeasured.FrequencyHz = 1000;
  EXPECT_EQ(unmeasured.ForeignInputHz(), std::nullopt);
  EXPECT_EQ(SweepPointNote(unmeasured), "bez měření");
}
