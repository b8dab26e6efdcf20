// One measurement pass over a realistic capture buffer (8000 frames of a
// 50 Hz tone with a little noise, the upper half of the array zero, as the
// capture leaves it), against a loop that only sums the squares of the same
// 32000 values, and against the filter run over every value without skipping
// the settled zero tail.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "measure/level_switching.h"
#include "measure/readout_text.h"

namespace {

using Samples = std::array<int32_t, 44100>;
using Work = std::array<int32_t, 16001>;

std::unique_ptr<Samples> RealisticBuffer(bool Silent = false) {
  auto in = std::make_unique<Samples>();
  if (Silent)
    return in;
  std::mt19937 random(1);
  std::uniform_int_distribution<int32_t> noise(-4, 4);
  for (int m = 0; m < 8000; ++m) {
    const double phase = 2 * M_PI * 50 * m / 44100.0;
    (*in)[2 * m] = static_cast<int32_t>(9000 * std::sin(phase)) + noise(random);
    (*in)[2 * m + 1] = static_cast<int32_t>(6000 * std::sin(phase + 0.3)) + noise(random);
  }
  return in;
}

// Argument 1: the tone; 0: silence (no input yet, or nothing connected).
void MeasurementPass(benchmark::State &state) {
  const auto in = RealisticBuffer(state.range(0) == 0);
  auto voltage = std::make_unique<Work>();
  auto current = std::make_unique<Work>();
  InputLevelState level{0, 0.865, 0.0288};
  for (auto _ : state) {
    const ChannelPass v = MeasureChannel(VoltageChannel, 32000, *in, *voltage);
    level = SwitchInputLevel(level, v.Peak).State;
    const double voltageValue = VoltageValueOf(v.SumOfSquares, v.Count, level.VoltageGain);
    std::string voltageText = VoltageReadout(voltageValue);
    const ChannelPass c = MeasureChannel(CurrentChannel, 32000, *in, *current);
    const double currentValue = CurrentValueOf(c.SumOfSquares, c.Count, level.CurrentGain);
    std::string currentText = CurrentReadout(currentValue);
    benchmark::DoNotOptimize(voltageText);
    benchmark::DoNotOptimize(currentText);
  }
}
BENCHMARK(MeasurementPass)->Arg(1)->Arg(0);

void PlainSumOfSquares(benchmark::State &state) {
  const auto in = RealisticBuffer();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int k = 0; k < 32000; ++k)
      sum += int64_t{(*in)[k]} * (*in)[k];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(PlainSumOfSquares);

// The recurrence over all 16000 values of each channel, copy first, for
// comparison with the pass that stops once the filter has settled.
template <int32_t Divisor>
int64_t FullRecurrence(const Samples &in, int offset, Work &w) {
  for (int i = 0; i < 16000; ++i)
    w[i] = in[2 * i + offset];
  int64_t sum = 0;
  for (int i = 1; i <= 16000; ++i) {
    w[i] = (w[i] + (Divisor - 1) * w[i - 1]) / Divisor;
    sum += int64_t{w[i]} * w[i];
  }
  return sum;
}

void FullRecurrenceBothChannels(benchmark::State &state) {
  const auto in = RealisticBuffer();
  auto voltage = std::make_unique<Work>();
  auto current = std::make_unique<Work>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FullRecurrence<4>(*in, 0, *voltage));
    benchmark::DoNotOptimize(FullRecurrence<2>(*in, 1, *current));
  }
}
BENCHMARK(FullRecurrenceBothChannels);

}  // namespace

BENCHMARK_MAIN();
