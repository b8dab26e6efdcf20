#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "measure/phasor_calibration.h"
#include "measure/phasor_measurement.h"

namespace {

constexpr double Rate = 44100.0;
constexpr int32_t Frames = 8000;
constexpr double Pi = std::numbers::pi;
using Samples = std::array<int32_t, 44100>;

struct Tone {
  double FrequencyHz;
  double Left, Right;       // peak amplitudes in counts
  double RightLeadsRad;     // phase of the right channel ahead of the left
  double StartRad = 0.3;    // the left channel's phase at the first sample
  double Clip = 32767;      // the card's range
};

// One capture buffer as the measurement pass sees it: 8000 interleaved
// frames, rounded and clipped to 16 bits, the rest of the array zero.
std::unique_ptr<Samples> Buffer(const Tone &T) {
  auto in = std::make_unique<Samples>();
  for (int m = 0; m < Frames; ++m) {
    const double t = 2 * Pi * T.FrequencyHz * m / Rate + T.StartRad;
    const auto sample = [&](double x) {
      return static_cast<int32_t>(std::lround(std::clamp(x, -T.Clip - 1, T.Clip)));
    };
    (*in)[2 * m] = sample(T.Left * std::cos(t));
    (*in)[2 * m + 1] = sample(T.Right * std::cos(t + T.RightLeadsRad));
  }
  return in;
}

std::optional<FundamentalPhasors> Measure(const Samples &In) {
  return MeasureFundamentalPhasors(In, Frames, Rate);
}

double Degrees(double Radians) { return Radians * 180.0 / Pi; }

double PhaseDegrees(const FundamentalPhasors &P) {
  return WrappedDegrees(Degrees(std::arg(P.Voltage) - std::arg(P.Current)));
}

// The fundamental's amplitude of a tone of amplitude A clipped at C.
double ClippedFundamental(double A, double C) {
  if (A <= C)
    return A;
  const double a = std::asin(C / A);
  return 2 * A / Pi * (a + std::sin(a) * std::cos(a));
}

}  // namespace

TEST(FundamentalPhasors, FrequencyAmplitudesAndPhaseOfCleanTones) {
  // Every buffer holds a non-integer number of periods (8000 frames).
  const struct {
    const char *Name;
    Tone T;
  } cases[] = {
      {"1 kHz, current leading by 1 rad", {1000, 12000, 9000, 1.0}},
      {"20 Hz, 3.6 periods", {20, 12000, 9000, -0.5}},
      {"20 Hz, another start", {20, 20000, 300, 0.2, 2.0}},
      {"50 Hz", {50, 25000, 5000, 0.0, -1.0}},
      {"137.7 Hz, capacitive", {137.7, 8000, 16000, Pi / 2}},
      {"2345.6 Hz, inductive", {2345.6, 30000, 700, -1.2}},
      {"10 kHz", {10000, 3000, 20000, 0.05}},
      {"small tones", {440, 200, 40, 0.7}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto p = Measure(*Buffer(c.T));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->FrequencyHz, c.T.FrequencyHz, 1e-4 * c.T.FrequencyHz);
    EXPECT_FALSE(p->FrequencyFromCurrent);
    // Rounding to whole counts is the only error left.
    EXPECT_NEAR(std::abs(p->Voltage), c.T.Left, 2e-4 * c.T.Left + 0.05);
    EXPECT_NEAR(std::abs(p->Current), c.T.Right, 2e-4 * c.T.Right + 0.05);
    EXPECT_NEAR(PhaseDegrees(*p), -Degrees(c.T.RightLeadsRad), 0.05);
  }
}

TEST(FundamentalPhasors, ClippedAndDistortedTonesKeepTheirFundamental) {
  const struct {
    const char *Name;
    Tone T;
  } cases[] = {
      {"1 kHz clipped", {1000, 45000, 9000, 1.0}},
      {"20 Hz clipped hard", {20, 90000, 9000, 1.0}},
      {"both clipped at 300 Hz", {300, 40000, 60000, -0.4}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto p = Measure(*Buffer(c.T));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->FrequencyHz, c.T.FrequencyHz, 1e-4 * c.T.FrequencyHz);
    const double left = ClippedFundamental(c.T.Left, 32767.5);
    const double right = ClippedFundamental(c.T.Right, 32767.5);
    EXPECT_NEAR(std::abs(p->Voltage), left, 1e-3 * left);
    EXPECT_NEAR(std::abs(p->Current), right, 1e-3 * right);
    EXPECT_NEAR(PhaseDegrees(*p), -Degrees(c.T.RightLeadsRad), 0.1);
  }
}

TEST(FundamentalPhasors, SilenceAndNoiseGiveNoReading) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> dither(-1, 1);
  Samples silence{}, offset{}, dithered{};
  for (int m = 0; m < Frames; ++m) {
    offset[2 * m] = 150;
    offset[2 * m + 1] = -40;
    dithered[2 * m] = dither(random);
    dithered[2 * m + 1] = dither(random);
  }
  EXPECT_FALSE(Measure(silence));
  EXPECT_FALSE(Measure(offset));
  EXPECT_FALSE(Measure(dithered));
  EXPECT_FALSE(MeasureFundamentalPhasors(silence, 0, Rate));
}

TEST(FundamentalPhasors, FrequencyFromTheCurrentWhereTheVoltageIsTooSmall) {
  const struct {
    const char *Name;
    Tone T;
    bool VoltageZero;
  } cases[] = {
      {"short circuit: no voltage", {440, 0, 2000, 0.0}, true},
      {"a little voltage, a large current", {60, 50, 5000, 0.0}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto p = Measure(*Buffer(c.T));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->FrequencyFromCurrent);
    EXPECT_NEAR(p->FrequencyHz, c.T.FrequencyHz, 1e-4 * c.T.FrequencyHz);
    EXPECT_EQ(p->Voltage == 0.0, c.VoltageZero);
    EXPECT_NEAR(std::abs(p->Current), c.T.Right, 1e-3 * c.T.Right);
  }
  // An open circuit: the voltage alone, the current channel silent.
  const auto open = Measure(*Buffer({1000, 5000, 0, 0}));
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->FrequencyFromCurrent);
  EXPECT_EQ(open->Current, 0.0);
}

TEST(FundamentalPhasors, FrequencyWithinATenthOfAPercentOverTheRangeAndLevels) {
  // From about the smallest tone the ammeter shows (0.1 mA) to full scale,
  // with the noise of a quiet input.
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> noise(-1, 1);
  for (double f : {20.0, 21.7, 99.0, 1234.5, 4999.0, 9876.5, 10000.0})
    for (double amplitude : {10.0, 300.0, 32000.0}) {
      SCOPED_TRACE(testing::Message() << f << " Hz, " << amplitude);
      auto in = Buffer({f, 0, amplitude, 0});
      for (int i = 0; i < 2 * Frames; ++i)
        (*in)[i] += noise(random);
      const auto p = Measure(*in);
      ASSERT_TRUE(p);
      EXPECT_NEAR(p->FrequencyHz, f, 1e-3 * f);
    }
}

// --------------------------------------------------------------- calibration

namespace {

struct MeterReadings {
  double Millivolts, Milliamperes;
};

// What the needle meters read from the same buffer.
MeterReadings Meters(const Samples &In, double VoltageGain, double CurrentGain) {
  auto work = std::make_unique<std::array<int32_t, 16001>>();
  const ChannelPass v = MeasureChannel(VoltageChannel, 32000, In, *work);
  work->fill(0);
  const ChannelPass c = MeasureChannel(CurrentChannel, 32000, In, *work);
  return {VoltageValueOf(v.SumOfSquares, v.Count, VoltageGain),
          CurrentValueOf(c.SumOfSquares, c.Count, CurrentGain)};
}

// A reading's value, 0 where there is none.
double ValueOr0(const std::optional<MeasuredValue> &V) { return V ? V->Value : 0.0; }

PhasorReading Reading(const Tone &T, const PhasorCalibration &C) {
  const auto p = Measure(*Buffer(T));
  EXPECT_TRUE(p);
  return p ? CalibratedPhasorReading(*p, C, Rate) : PhasorReading{};
}

}  // namespace

TEST(PhasorCalibration, SmoothingGainAtFiftyHertz) {
  EXPECT_NEAR(SmoothingGain(4, 50, Rate), 0.999696, 1e-6);
  EXPECT_NEAR(SmoothingGain(2, 50, Rate), 0.999949, 1e-6);
  EXPECT_NEAR(SmoothingGain(4, 1000, Rate), 0.8969, 1e-4);  // why the meters fall
  EXPECT_NEAR(SmoothingGain(2, 0, Rate), 1.0, 1e-12);
}

TEST(PhasorCalibration, AtFiftyHertzTheReadingsEqualTheMeters) {
  // Both levels' factors, the user's multipliers on top, tones from about
  // 50 mV and 45 mA to near full scale. The meters' own reading of a 50 Hz
  // tone moves by up to ±0.4 % with where in its period the buffer starts
  // (9.07 periods in a buffer): each buffer agrees within 0.5 %, and the
  // mean over the starts within 0.15 %.
  const struct {
    const char *Name;
    double VoltageGain, CurrentGain;
  } levels[] = {{"start-up", 0.865, 0.0288},
                {"full, calibrated", 0.865 * 1.07, 0.03 * 0.93},
                {"lowered", 1.565, 0.055}};
  constexpr int Starts = 8;
  for (const auto &level : levels)
    for (double amplitude : {3000.0, 10000.0, 30000.0}) {
      SCOPED_TRACE(testing::Message() << level.Name << ", " << amplitude);
      double voltageRatio = 0.0, currentRatio = 0.0;
      for (int k = 0; k < Starts; ++k) {
        const Tone t{50, amplitude, amplitude, 0.4, 2 * Pi * k / Starts};
        const MeterReadings meters = Meters(*Buffer(t), level.VoltageGain, level.CurrentGain);
        const PhasorReading r = Reading(t, {level.VoltageGain, level.CurrentGain, 0});
        EXPECT_NEAR(ValueOr0(r.Volts) * 1000, meters.Millivolts, 5e-3 * meters.Millivolts) << k;
        EXPECT_NEAR(ValueOr0(r.Amperes) * 1000, meters.Milliamperes, 5e-3 * meters.Milliamperes) << k;
        voltageRatio += ValueOr0(r.Volts) * 1000 / meters.Millivolts / Starts;
        currentRatio += ValueOr0(r.Amperes) * 1000 / meters.Milliamperes / Starts;
      }
      EXPECT_NEAR(voltageRatio, 1.0, 1.5e-3);
      EXPECT_NEAR(currentRatio, 1.0, 1.5e-3);
    }
}

TEST(PhasorCalibration, SameReadingsFromTwentyHertzToTenKilohertz) {
  const PhasorCalibration full{0.865, 0.03, 0};
  const PhasorReading at50 = Reading({50, 12000, 9000, 1.0}, full);
  for (double f : {20.0, 100.0, 1000.0, 5000.0, 10000.0}) {
    SCOPED_TRACE(f);
    const PhasorReading r = Reading({f, 12000, 9000, 1.0}, full);
    EXPECT_NEAR(ValueOr0(r.Volts), ValueOr0(at50.Volts), 1e-3 * ValueOr0(at50.Volts));
    EXPECT_NEAR(ValueOr0(r.Amperes), ValueOr0(at50.Amperes), 1e-3 * ValueOr0(at50.Amperes));
    EXPECT_NEAR(ValueOr0(r.PhaseDegrees), -57.296, 0.05);
    EXPECT_NEAR(*r.ImpedanceOhms(), ValueOr0(at50.Volts) / ValueOr0(at50.Amperes), 2e-3 * *at50.ImpedanceOhms());
  }
}

TEST(PhasorCalibration, PhaseOffsetZeroPointAndMissingChannels) {
  const struct {
    const char *Name;
    Tone T;
    double ChannelPhase;
    double Volts, Amperes;  // expected, 0.1 % (exact zero where 0)
    bool PhaseKnown;
    double Phase;
  } cases[] = {
      // 12000 counts: rms 5998.2 × 0.865 = 5188.4 counts, (5188.4 − 80) / 24 mV.
      {"resistor with the card's skew taken off", {1000, 12000, 9000, 0.05}, -2.865, 0.21285,
       0.134993, true, 0.0},
      {"offset wraps around", {1000, 12000, 9000, -3.0}, -20, 0.21285, 0.134993, true, -168.113},
      {"voltage below the zero point", {1000, 150, 9000, 0.0}, 0, 0.0, 0.134993, true, 0.0},
      {"no current", {1000, 12000, 0, 0.0}, 0, 0.21285, 0.0, false, 0.0},
      {"no voltage", {1000, 0, 9000, 0.0}, 0, 0.0, 0.134993, false, 0.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const PhasorReading r = Reading(c.T, {0.865, 0.03, c.ChannelPhase});
    EXPECT_NEAR(ValueOr0(r.Volts), c.Volts, 1e-3 * c.Volts);
    EXPECT_NEAR(ValueOr0(r.Amperes), c.Amperes, 1e-3 * c.Amperes);
    EXPECT_EQ(r.PhaseKnown(), c.PhaseKnown);
    EXPECT_NEAR(ValueOr0(r.PhaseDegrees), c.Phase, 0.05);
  }
}

TEST(PhasorReading, ImpedanceAndItsSeriesEquivalent) {
  PhasorReading capacitive{1000, MeasuredValue{1.0}, MeasuredValue{0.01}, MeasuredValue{-45.0}};
  EXPECT_NEAR(*capacitive.ImpedanceOhms(), 100, 1e-9);
  EXPECT_NEAR(*capacitive.ResistanceOhms(), 70.7107, 1e-4);
  EXPECT_NEAR(*capacitive.ReactanceOhms(), -70.7107, 1e-4);
  EXPECT_NEAR(*capacitive.SeriesCapacitanceFarads(), 2.2508e-6, 1e-9);
  EXPECT_FALSE(capacitive.SeriesInductanceHenries());
  PhasorReading inductive{50, MeasuredValue{1.0}, MeasuredValue{0.01}, MeasuredValue{90.0}};
  EXPECT_NEAR(*inductive.SeriesInductanceHenries(), 0.31831, 1e-5);
  EXPECT_FALSE(inductive.SeriesCapacitanceFarads());
  PhasorReading open{50, MeasuredValue{1.0}, std::nullopt, std::nullopt};
  EXPECT_FALSE(open.ImpedanceOhms());
  EXPECT_FALSE(open.ReactanceOhms());
  EXPECT_FALSE(open.SeriesCapacitanceFarads());
}

TEST(PhasorCalibration, TheChannelPhaseThatMakesTheShownAngleTrue) {
  EXPECT_EQ(ChannelPhaseFor(2.0, 0.0, 0.0), 2.0);            // a resistor
  EXPECT_EQ(ChannelPhaseFor(0.5, 2.0, 0.0), 2.5);            // set again on top
  EXPECT_EQ(ChannelPhaseFor(-179.0, 3.0, 90.0), 94.0);       // wraps around
  EXPECT_EQ(ChannelPhaseFor(1.23456, 0.0, 0.0), 1.235);      // to a thousandth
}
