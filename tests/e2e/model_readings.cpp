/*
 * Synthesises stereo sine buffers, runs the voltage and current measurement passes over each, and
 * averages the resulting values.
 */
#include "tests/e2e/model_readings.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "tests/e2e/line_signal.h"

std::pair<double, double> ModelReadings(double Peak, double Hertz, double RightPeak,
                                        double RightHertz) {
  return ModelReadings(MeterGains{}, Peak, Hertz, RightPeak, RightHertz);
}

std::pair<double, double> ModelReadings(const MeterGains &Gains, double Peak, double Hertz,
                                        double RightPeak, double RightHertz) {
  // A negative peak, the header's default, makes the right channel copy the left, and RightHertz
  // is then ignored; 0 is kept as a silent right channel.
  if (RightPeak < 0) {
    RightPeak = Peak;
    RightHertz = Hertz;
  }
  constexpr int Phases = 8;
  double volts = 0, amps = 0;
  for (int k = 0; k < Phases; ++k) {
    std::array<int32_t, 44100> input{};
    const auto sine = [&](double P, double F, int i) {
      // k shifts the start by eighths of a period: at k = 2 sample 0 is sin(π/2), so it equals P.
      return static_cast<int32_t>(
          std::lround(P * std::sin(2 * M_PI * (F * i / 44100.0 + double(k) / Phases))));
    };
    for (int i = 0; i < CapturedFrames; ++i) {
      // Frames are interleaved, left then right, so CapturedFrames may be at most 22050; entries
      // past the last frame stay zero.
      input[2 * i] = sine(Peak, Hertz, i);
      input[2 * i + 1] = sine(RightPeak, RightHertz, i);
    }
    std::array<int32_t, 16001> work{};
    const ChannelPass u = MeasureChannel(VoltageChannel, 32000, input, work);
    volts += VoltageValueOf(u.SumOfSquares, u.Count, Gains.Voltage);
    // The current pass must start from a zeroed buffer, as the voltage pass did.
    work.fill(0);
    const ChannelPass i = MeasureChannel(CurrentChannel, 32000, input, work);
    amps += CurrentValueOf(i.SumOfSquares, i.Count, Gains.Current);
  }
  return {volts / Phases, amps / Phases};
}
