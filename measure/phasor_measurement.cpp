/*
 * Splits interleaved samples into two channels, finds the frequency on one and fits both at it.
 * Current is searched only when voltage has no tone that stands out. The other channel is fitted
 * at the frequency found rather than searched, since phases compare only at a common frequency.
 */
#include "measure/phasor_measurement.h"

#include <algorithm>
#include <vector>

#include "measure/fundamental_frequency.h"

namespace {

// Reads up to index 2 * Frames − 1, so the caller must limit Frames to half the span.
std::vector<double> ChannelOf(std::span<const int32_t> Interleaved, size_t Frames, size_t Offset) {
  std::vector<double> channel(Frames);
  for (size_t m = 0; m < Frames; ++m)
    channel[m] = Interleaved[2 * m + Offset];
  return channel;
}

std::optional<FittedTone> ToneOrNothing(const FittedTone &Fit) {
  if (Fit.StandsOut() >= ToneStandsOutAt)
    return Fit;
  return std::nullopt;
}

// The channel's strongest tone, when it stands out: its frequency in cycles
// per sample and its fit.
struct FoundTone {
  double CyclesPerSample = 0.0;
  FittedTone Fit;
};

std::optional<FoundTone> FindTone(const std::vector<double> &Channel, double SampleRate) {
  const std::optional<FundamentalEstimate> estimate = FundamentalFrequency(Channel, SampleRate);
  if (!estimate)
    return std::nullopt;
  const double cycles = estimate->FrequencyHz / SampleRate;
  const FittedTone fit = FitToneWithUncertainty(Channel, cycles);
  // The search can return a frequency for noise too; this test on the fit rejects it.
  if (fit.StandsOut() < ToneStandsOutAt)
    return std::nullopt;
  return FoundTone{cycles, fit};
}

}  // namespace

std::optional<FundamentalPhasors> MeasureFundamentalPhasors(std::span<const int32_t> Interleaved,
                                                            int32_t FrameCount, double SampleRate) {
  // Raised to 0 before the cast, as a negative count would become a huge size_t. Five samples with
  // FrameCount 4 give 2 frames.
  const size_t frames =
      std::min(static_cast<size_t>(std::max(0, FrameCount)), Interleaved.size() / 2);
  const std::vector<double> voltage = ChannelOf(Interleaved, frames, 0);
  const std::vector<double> current = ChannelOf(Interleaved, frames, 1);

  FundamentalPhasors phasors;
  if (const std::optional<FoundTone> onVoltage = FindTone(voltage, SampleRate)) {
    phasors.FrequencyHz = onVoltage->CyclesPerSample * SampleRate;
    phasors.Voltage = onVoltage->Fit;
    // Current may end up none here while the voltage keeps its reading.
    phasors.Current = ToneOrNothing(FitToneWithUncertainty(current, onVoltage->CyclesPerSample));
  } else if (const std::optional<FoundTone> onCurrent = FindTone(current, SampleRate)) {
    phasors.FrequencyHz = onCurrent->CyclesPerSample * SampleRate;
    phasors.FrequencyFromCurrent = true;
    phasors.Current = onCurrent->Fit;
    phasors.Voltage = ToneOrNothing(FitToneWithUncertainty(voltage, onCurrent->CyclesPerSample));
  } else {
    return std::nullopt;
  }
  return phasors;
}
