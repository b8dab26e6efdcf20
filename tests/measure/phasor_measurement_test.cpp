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

// A channel's fitted amplitude, 0 for a channel without a tone.
double Amplitude(const std::optional<FittedTone> &Tone) {
  return Tone ? std::abs(Tone->Phasor) : 0.0;
}

double PhaseDegrees(const FundamentalPhasors &P) {
  return WrappedDegrees(Degrees(std::arg(P.Voltage->Phasor) - std::arg(P.Current->Phasor)));
}

// White noise of standard deviation Sigma counts added to both channels,
// before the card's rounding.
std::unique_ptr<Samples> Noisy(const Tone &T, double Sigma, std::mt19937 &Random) {
  auto in = std::make_unique<Samples>();
  std::normal_distribution<double> noise(0.0, Sigma);
  for (int m = 0; m < Frames; ++m) {
    const double t = 2 * Pi * T.FrequencyHz * m / Rate + T.StartRad;
    (*in)[2 * m] = static_cast<int32_t>(std::lround(T.Left * std::cos(t) + noise(Random)));
    (*in)[2 * m + 1] =
        static_cast<int32_t>(std::lround(T.Right * std::cos(t + T.RightLeadsRad) + noise(Random)));
  }
  return in;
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
      {"10 Hz", {10, 12000, 9000, -0.5}},
      {"12 Hz", {12, 12000, 9000, 0.5, 1.0}},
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
    EXPECT_NEAR(Amplitude(p->Voltage), c.T.Left, 2e-4 * c.T.Left + 0.05);
    EXPECT_NEAR(Amplitude(p->Current), c.T.Right, 2e-4 * c.T.Right + 0.05);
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
    EXPECT_NEAR(Amplitude(p->Voltage), left, 1e-3 * left);
    EXPECT_NEAR(Amplitude(p->Current), right, 1e-3 * right);
    EXPECT_NEAR(PhaseDegrees(*p), -Degrees(c.T.RightLeadsRad), 0.1);
  }
}

TEST(FundamentalPhasors, SilenceAndNoiseOfAnyLevelGiveNoReading) {
  Samples silence{}, offset{};
  for (int m = 0; m < Frames; ++m) {
    offset[2 * m] = 150;
    offset[2 * m + 1] = -40;
  }
  EXPECT_FALSE(Measure(silence));
  EXPECT_FALSE(Measure(offset));
  EXPECT_FALSE(MeasureFundamentalPhasors(silence, 0, Rate));

  // White noise from the card's own rounding to a tenth of full scale, on a
  // DC offset: no frequency, no U1, no I1 — never a reading made of noise.
  std::mt19937 random(7);
  for (double sigma : {0.5, 3.0, 30.0, 300.0, 3000.0})
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(testing::Message() << "σ " << sigma << ", buffer " << k);
      auto in = Noisy({1000, 0, 0, 0}, sigma, random);
      for (int m = 0; m < Frames; ++m)
        (*in)[2 * m] += 200;
      EXPECT_FALSE(Measure(*in));
    }
}

TEST(FundamentalPhasors, AChannelOfNoiseBesideAToneHasNoTone) {
  // A voltage tone over a current channel that carries only noise: no I1,
  // so no φ or |Z| can follow.
  std::mt19937 random(11);
  for (double sigma : {30.0, 300.0, 3000.0}) {
    SCOPED_TRACE(sigma);
    auto in = Noisy({1000, 16000, 0, 0}, 0, random);
    std::normal_distribution<double> noise(0.0, sigma);
    for (int m = 0; m < Frames; ++m)
      (*in)[2 * m + 1] = static_cast<int32_t>(std::lround(noise(random)));
    const auto p = Measure(*in);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Voltage);
    EXPECT_FALSE(p->Current);
  }
}

TEST(FundamentalPhasors, FrequencyFromTheCurrentWhereTheVoltageIsTooSmall) {
  const struct {
    const char *Name;
    Tone T;
    bool VoltageZero;
  } cases[] = {
      {"short circuit: no voltage", {440, 0, 2000, 0.0}, true},
      {"the voltage a rounding away from silence", {60, 0.4, 5000, 0.0}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto p = Measure(*Buffer(c.T));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->FrequencyFromCurrent);
    EXPECT_NEAR(p->FrequencyHz, c.T.FrequencyHz, 1e-4 * c.T.FrequencyHz);
    EXPECT_EQ(!p->Voltage, c.VoltageZero);
    EXPECT_NEAR(Amplitude(p->Current), c.T.Right, 1e-3 * c.T.Right);
  }
  // A small voltage that stands out clearly still gives the frequency.
  const auto small = Measure(*Buffer({60, 50, 5000, 0.0}));
  ASSERT_TRUE(small);
  EXPECT_FALSE(small->FrequencyFromCurrent);
  EXPECT_NEAR(Amplitude(small->Voltage), 50, 0.05);
  // An open circuit: the voltage alone, the current channel silent.
  const auto open = Measure(*Buffer({1000, 5000, 0, 0}));
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->FrequencyFromCurrent);
  EXPECT_FALSE(open->Current);
}

TEST(FundamentalPhasors, FrequencyWithinATenthOfAPercentOverTheRangeAndLevels) {
  // From about the smallest tone the ammeter shows (0.1 mA) to full scale,
  // with the noise of a quiet input.
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> noise(-1, 1);
  for (double f : {10.0, 12.5, 15.0, 20.0, 21.7, 99.0, 1234.5, 4999.0, 9876.5, 10000.0})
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

PhasorReading ReadingOf(const Samples &In, const PhasorCalibration &C = {}) {
  const auto p = Measure(In);
  EXPECT_TRUE(p);
  return p ? CalibratedPhasorReading(*p, C, Rate) : PhasorReading{};
}

PhasorReading Reading(const Tone &T, const PhasorCalibration &C = {}) {
  return ReadingOf(*Buffer(T), C);
}

// A reading's value, 0 where there is none.
double ValueOr0(const std::optional<MeasuredValue> &V) { return V ? V->Value : 0.0; }

// −x dBFS as a peak amplitude in counts.
double Dbfs(double Db) { return 32767.0 * std::pow(10.0, Db / 20.0); }

double StandardDeviation(const std::vector<double> &Values) {
  double mean = 0.0;
  for (double v : Values)
    mean += v / Values.size();
  double sum = 0.0;
  for (double v : Values)
    sum += (v - mean) * (v - mean);
  return std::sqrt(sum / (Values.size() - 1));
}

}  // namespace

TEST(PhasorCalibration, SmoothingGainAtFiftyHertz) {
  EXPECT_NEAR(SmoothingGain(4, 50, Rate), 0.999696, 1e-6);
  EXPECT_NEAR(SmoothingGain(2, 50, Rate), 0.999949, 1e-6);
  EXPECT_NEAR(SmoothingGain(4, 1000, Rate), 0.8969, 1e-4);  // why the meters fall
  EXPECT_NEAR(SmoothingGain(2, 0, Rate), 1.0, 1e-12);
}

TEST(PhasorCalibration, AtTheAnchorTheReadingsEqualTheMeters) {
  // A 50 Hz tone at −6 dBFS on both channels, full level (the current factor
  // once restored, 0.03). The meters' own reading moves by up to ±0.4 % with
  // where in its period the buffer starts (9.07 periods in a buffer): the
  // mean over the starts agrees within 0.15 %.
  constexpr int Starts = 8;
  double voltageRatio = 0.0, currentRatio = 0.0;
  for (int k = 0; k < Starts; ++k) {
    const Tone t{50, ScaleAnchorCounts, ScaleAnchorCounts, 0.4, 2 * Pi * k / Starts};
    const MeterReadings meters = Meters(*Buffer(t), 0.865, 0.03);
    const PhasorReading r = Reading(t);
    voltageRatio += ValueOr0(r.Volts) * 1000 / meters.Millivolts / Starts;
    currentRatio += ValueOr0(r.Amperes) * 1000 / meters.Milliamperes / Starts;
  }
  EXPECT_NEAR(voltageRatio, 1.0, 1.5e-3);
  EXPECT_NEAR(currentRatio, 1.0, 1.5e-3);
  // The user's multipliers scale the readings and nothing else.
  const PhasorReading plain = Reading({50, 9000, 9000, 0.4});
  const PhasorReading calibrated = Reading({50, 9000, 9000, 0.4}, {1.07, 0.93});
  EXPECT_NEAR(ValueOr0(calibrated.Volts), 1.07 * ValueOr0(plain.Volts), 1e-12);
  EXPECT_NEAR(ValueOr0(calibrated.Amperes), 0.93 * ValueOr0(plain.Amperes), 1e-12);
}

TEST(PhasorCalibration, ImpedanceIsTheSameAtEveryLevelOnEitherChannel) {
  // A fixed voltage/current ratio, one channel at −6 dBFS and the other
  // swept from −50 to −1 dBFS, or both together: |Z| within 0.1 % of the
  // ratio's own, U1 and I1 proportional to the amplitudes.
  const double ohmsPerRatio = VoltsPerPeakCount(Rate) / AmperesPerPeakCount(Rate);
  for (double f : {50.0, 1000.0, 10000.0})
    for (double db : {-50.0, -40.0, -30.0, -20.0, -10.0, -6.0, -1.0}) {
      SCOPED_TRACE(testing::Message() << f << " Hz, " << db << " dBFS");
      const double a = Dbfs(db), mid = Dbfs(-6);
      for (const Tone &t : {Tone{f, a, mid, 0.3}, Tone{f, mid, a, 0.3}, Tone{f, a, a, 0.3}}) {
        const PhasorReading r = Reading(t);
        ASSERT_TRUE(r.Impedance());
        EXPECT_NEAR(r.Impedance()->Value, ohmsPerRatio * t.Left / t.Right,
                    1e-3 * ohmsPerRatio * t.Left / t.Right);
        EXPECT_NEAR(ValueOr0(r.Volts), VoltsPerPeakCount(Rate) * t.Left,
                    1e-3 * VoltsPerPeakCount(Rate) * t.Left);
      }
    }
}

TEST(PhasorCalibration, TheLoweredLevelIsScaledBackByTheGainApplied) {
  // The same tone recorded at the full level and at gains the device applies
  // on each channel: the same U1 and I1 within 0.1 %.
  const Tone full{200, 30000, 20000, 0.7};
  const PhasorReading atFull = Reading(full);
  for (const LineGains gains : {LineGains{35535.0 / 65535, 35535.0 / 65535},
                                LineGains{0.5, 1.0}, LineGains{0.531, 0.562}}) {
    SCOPED_TRACE(testing::Message() << gains.Voltage << ", " << gains.Current);
    const Tone lowered{200, full.Left * gains.Voltage, full.Right * gains.Current, 0.7};
    const PhasorReading r = Reading(lowered, {1.0, 1.0, gains});
    EXPECT_NEAR(ValueOr0(r.Volts), ValueOr0(atFull.Volts), 1e-3 * ValueOr0(atFull.Volts));
    EXPECT_NEAR(ValueOr0(r.Amperes), ValueOr0(atFull.Amperes), 1e-3 * ValueOr0(atFull.Amperes));
    EXPECT_NEAR(ValueOr0(r.PhaseDegrees), ValueOr0(atFull.PhaseDegrees), 0.01);
  }
  // A channel the level shut gives no reading rather than a division by 0.
  EXPECT_FALSE(Reading(full, {1.0, 1.0, {1.0, 0.0}}).Amperes);
}

TEST(PhasorCalibration, PhaseOffsetAndMissingChannels) {
  const struct {
    const char *Name;
    Tone T;
    double ChannelPhase;
    bool Volts, Amperes;
    double Phase;
  } cases[] = {
      {"resistor with the card's skew taken off", {1000, 12000, 9000, 0.05}, -2.865, true, true,
       0.0},
      {"offset wraps around", {1000, 12000, 9000, -3.0}, -20, true, true, -168.113},
      {"a small voltage is still a voltage", {1000, 20, 9000, 0.0}, 0, true, true, 0.0},
      {"no current", {1000, 12000, 0, 0.0}, 0, true, false, 0.0},
      {"no voltage", {1000, 0, 9000, 0.0}, 0, false, true, 0.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const PhasorReading r = Reading(c.T, {1.0, 1.0, {}, c.ChannelPhase});
    EXPECT_EQ(r.Volts.has_value(), c.Volts);
    EXPECT_EQ(r.Amperes.has_value(), c.Amperes);
    EXPECT_EQ(r.PhaseKnown(), c.Volts && c.Amperes);
    EXPECT_NEAR(ValueOr0(r.PhaseDegrees), c.Phase, 0.05);
    if (!r.PhaseKnown()) {
      EXPECT_FALSE(r.ActivePowerWatts());
      EXPECT_FALSE(r.PowerFactor());
      EXPECT_FALSE(r.Impedance());
    }
  }
}

TEST(PhasorCalibration, TheUncertaintyAgreesWithTheScatterOfNoisyBuffers) {
  // Tones with white noise at several signal-to-noise ratios: the standard
  // deviation of φ and |Z| over many buffers against the mean uncertainty
  // each buffer reported, within a factor 1.5 either way.
  const struct {
    const char *Name;
    Tone T;
    double Sigma;
  } cases[] = {
      {"−6 dBFS in 300 counts of noise", {1000, 16000, 9000, 0.5}, 300},
      {"a small current in 300 counts of noise", {240, 16000, 600, -1.0}, 300},
      {"both near the noise", {777.7, 1500, 1200, 1.2}, 1000},
  };
  constexpr int Buffers = 60;
  std::mt19937 random(5);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<double> phases, ohms;
    double phaseUncertainty = 0.0, ohmsUncertainty = 0.0;
    for (int k = 0; k < Buffers; ++k) {
      const PhasorReading r = ReadingOf(*Noisy(c.T, c.Sigma, random));
      ASSERT_TRUE(r.Impedance());
      phases.push_back(r.PhaseDegrees->Value);
      ohms.push_back(r.Impedance()->Value);
      phaseUncertainty += r.PhaseDegrees->Uncertainty / Buffers;
      ohmsUncertainty += r.Impedance()->Uncertainty / Buffers;
    }
    const double phaseRatio = StandardDeviation(phases) / phaseUncertainty;
    const double ohmsRatio = StandardDeviation(ohms) / ohmsUncertainty;
    EXPECT_GT(phaseRatio, 1 / 1.5);
    EXPECT_LT(phaseRatio, 1.5);
    EXPECT_GT(ohmsRatio, 1 / 1.5);
    EXPECT_LT(ohmsRatio, 1.5);
  }
}

TEST(PhasorReading, DerivedValuesAndTheirSeriesEquivalent) {
  PhasorReading capacitive{1000, MeasuredValue{1.0, 0.003}, MeasuredValue{0.01, 0.00004},
                           MeasuredValue{-45.0, 0.1}};
  EXPECT_NEAR(*capacitive.ImpedanceOhms(), 100, 1e-9);
  EXPECT_NEAR(capacitive.Impedance()->Uncertainty, 0.5, 1e-9);  // 0.3 % and 0.4 % combined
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
  EXPECT_FALSE(open.ActivePowerWatts()) << "no current: no power, not 0 W";
}

TEST(PhasorCalibration, TheChannelPhaseThatMakesTheShownAngleTrue) {
  EXPECT_EQ(ChannelPhaseFor(2.0, 0.0, 0.0), 2.0);            // a resistor
  EXPECT_EQ(ChannelPhaseFor(0.5, 2.0, 0.0), 2.5);            // set again on top
  EXPECT_EQ(ChannelPhaseFor(-179.0, 3.0, 90.0), 94.0);       // wraps around
  EXPECT_EQ(ChannelPhaseFor(1.23456, 0.0, 0.0), 1.235);      // to a thousandth
}
