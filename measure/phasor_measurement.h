#pragma once
// The fundamental of one recorded buffer as two raw phasors, voltage (left)
// and current (right), at the input's own frequency, each with what the fit
// says of its uncertainty. Taken from the raw samples, not from the meters'
// smoothed ones, so that it holds across frequency; phasor_calibration turns
// it into volts, amperes and degrees.

#include <complex>
#include <cstdint>
#include <optional>
#include <span>

#include "measure/tone_fit.h"

// A channel's tone counts only where its amplitude is at least this many
// times its own standard uncertainty (the fit's residual taken as white
// noise). For noise alone the fitted amplitude over its uncertainty follows a
// Rayleigh law, P(> t) = exp(−t²/2): at 8 that is 1.3·10⁻¹⁴ per frequency
// tried, and the search tries a few thousand per buffer, so noise of any
// level gives a reading about once in 10¹⁰ buffers (some 50 years of
// continuous measuring). A tone at the threshold has u(φ) ≈ 7°.
inline constexpr double ToneStandsOutAt = 8.0;

struct FundamentalPhasors {
  double FrequencyHz = 0.0;
  // Each channel's fundamental (peak amplitude in counts, and phase at the
  // buffer's middle) with its uncertainties; none for a channel without a
  // tone that stands out.
  std::optional<FittedTone> Voltage;
  std::optional<FittedTone> Current;
  bool FrequencyFromCurrent = false;  // the voltage carried no tone to measure it on
};

// Interleaved left/right samples, FrameCount frames of them (fewer if the
// span holds fewer), recorded at SampleRate. None when neither channel
// carries a tone: silence and noise give no reading.
//
// The frequency comes from fundamental_frequency, on the voltage channel
// where it carries a tone, else on the current channel (a short circuit has
// a current but no voltage); each channel's phasor is then a Hann-weighted
// least-squares sine fit at that frequency (tone_fit), exact for a buffer
// holding a non-integer number of periods.
std::optional<FundamentalPhasors> MeasureFundamentalPhasors(std::span<const int32_t> Interleaved,
                                                            int32_t FrameCount, double SampleRate);
