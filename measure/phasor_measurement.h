#pragma once
// The fundamental of one recorded buffer as two raw phasors, voltage (left)
// and current (right), at the input's own frequency. Taken from the raw
// samples, not from the meters' smoothed ones, so that it holds across
// frequency; phasor_calibration turns it into volts, amperes and degrees.

#include <complex>
#include <cstdint>
#include <optional>
#include <span>

// A channel whose fundamental is below this peak amplitude (sample counts)
// carries no tone: it is below what the ammeter shows (0.05 mA at the full
// level's factor) and close to the quantisation of a quiet input.
inline constexpr double ToneFloorCounts = 3.0;
// The frequency is measured on the voltage channel down to this amplitude,
// about where the voltmeter leaves its zero point; below it the stronger of
// the two channels is used (a short circuit has a current but no voltage).
inline constexpr double VoltageLeadsFromCounts = 100.0;

struct FundamentalPhasors {
  double FrequencyHz = 0.0;
  // Peak amplitude in counts, and phase, of each channel's fundamental; zero
  // for a channel without a tone (below ToneFloorCounts).
  std::complex<double> Voltage;
  std::complex<double> Current;
  bool FrequencyFromCurrent = false;  // the voltage was too small to measure it on
};

// Interleaved left/right samples, FrameCount frames of them (fewer if the
// span holds fewer), recorded at SampleRate. None when neither channel
// carries a tone: silence gives no reading rather than a division by zero.
//
// The frequency comes from fundamental_frequency; each channel's phasor is
// then a Hann-weighted least-squares sine fit at that frequency (tone_fit),
// exact for a buffer holding a non-integer number of periods.
std::optional<FundamentalPhasors> MeasureFundamentalPhasors(std::span<const int32_t> Interleaved,
                                                            int32_t FrameCount, double SampleRate);
