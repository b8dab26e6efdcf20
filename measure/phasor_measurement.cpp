#include "measure/phasor_measurement.h"

#include <algorithm>
#include <vector>

#include "measure/fundamental_frequency.h"
#include "measure/tone_fit.h"

namespace {

std::vector<double> ChannelOf(std::span<const int32_t> Interleaved, size_t Frames, size_t Offset) {
  std::vector<double> channel(Frames);
  for (size_t m = 0; m < Frames; ++m)
    channel[m] = Interleaved[2 * m + Offset];
  return channel;
}

double AmplitudeOf(const std::optional<FundamentalEstimate> &Estimate) {
  return Estimate ? Estimate->AmplitudeCounts : 0.0;
}

std::complex<double> ToneOrNothing(std::complex<double> Phasor) {
  return std::abs(Phasor) >= ToneFloorCounts ? Phasor : std::complex<double>{};
}

}  // namespace

std::optional<FundamentalPhasors> MeasureFundamentalPhasors(std::span<const int32_t> Interleaved,
                                                            int32_t FrameCount, double SampleRate) {
  const size_t frames =
      std::min(static_cast<size_t>(std::max(0, FrameCount)), Interleaved.size() / 2);
  const std::vector<double> voltage = ChannelOf(Interleaved, frames, 0);
  const std::vector<double> current = ChannelOf(Interleaved, frames, 1);

  std::optional<FundamentalEstimate> tone = FundamentalFrequency(voltage, SampleRate);
  bool fromCurrent = false;
  if (AmplitudeOf(tone) < VoltageLeadsFromCounts) {
    const std::optional<FundamentalEstimate> onCurrent = FundamentalFrequency(current, SampleRate);
    if (AmplitudeOf(onCurrent) > AmplitudeOf(tone)) {
      tone = onCurrent;
      fromCurrent = true;
    }
  }
  if (AmplitudeOf(tone) < ToneFloorCounts)
    return std::nullopt;

  FundamentalPhasors phasors;
  phasors.FrequencyHz = tone->FrequencyHz;
  phasors.FrequencyFromCurrent = fromCurrent;
  const double cycles = tone->FrequencyHz / SampleRate;
  phasors.Voltage = ToneOrNothing(FitTone(voltage, cycles));
  phasors.Current = ToneOrNothing(FitTone(current, cycles));
  if (phasors.Voltage == 0.0 && phasors.Current == 0.0)
    return std::nullopt;
  return phasors;
}
