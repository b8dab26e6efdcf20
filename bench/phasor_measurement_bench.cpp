// The fundamental's measurement of one capture buffer (8000 frames): the
// input's frequency and both channels' phasors, calibrated. Done once per
// buffer (every 181 ms); against the meters' pass in measure_pass_bench.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "measure/phasor_calibration.h"
#include "measure/phasor_measurement.h"

namespace {

using Samples = std::array<int32_t, 44100>;

// 8000 frames of a tone at FrequencyHz (none for 0: silence) with a little
// noise; Left 0 leaves the voltage channel to its noise, so that the
// frequency is searched on the current channel as well.
std::unique_ptr<Samples> ToneBuffer(double FrequencyHz, double Left) {
  auto in = std::make_unique<Samples>();
  if (FrequencyHz == 0)
    return in;
  std::mt19937 random(1);
  std::uniform_int_distribution<int32_t> noise(-4, 4);
  for (int m = 0; m < 8000; ++m) {
    const double t = 2 * std::numbers::pi * FrequencyHz * m / 44100.0;
    (*in)[2 * m] = static_cast<int32_t>(Left * std::cos(t)) + noise(random);
    (*in)[2 * m + 1] = static_cast<int32_t>(6000 * std::cos(t + 0.3)) + noise(random);
  }
  return in;
}

void FundamentalOfABuffer(benchmark::State &state, double Left) {
  const auto in = ToneBuffer(static_cast<double>(state.range(0)), Left);
  const PhasorCalibration calibration{0.865, 0.03, 0.0};
  for (auto _ : state) {
    const auto phasors = MeasureFundamentalPhasors(*in, 8000, 44100.0);
    std::optional<PhasorReading> reading;
    if (phasors)
      reading = CalibratedPhasorReading(*phasors, calibration, 44100.0);
    benchmark::DoNotOptimize(reading);
  }
}

void FundamentalOfAVoltage(benchmark::State &state) { FundamentalOfABuffer(state, 9000); }
void FundamentalOfACurrentOnly(benchmark::State &state) { FundamentalOfABuffer(state, 0); }

}  // namespace

BENCHMARK(FundamentalOfAVoltage)->Arg(50)->Arg(1000)->Arg(10000)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(FundamentalOfACurrentOnly)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
