#include "measure/fundamental_frequency.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "measure/fourier_transform.h"
#include "measure/hann_window.h"
#include "measure/tone_fit.h"

namespace {

// Up to 0.95 of the Nyquist frequency; the card's anti-aliasing filter takes
// what lies above.
constexpr double HighestFractionOfNyquist = 0.95;

// The exact transform's peak is searched with parabolas through three points
// this far apart (in bins of the buffer's length), each round closer.
constexpr double RefinementSpans[] = {0.25, 0.05};
// The transform's peak is not quite the tone where the tone's mirror image
// (at minus its frequency) or a harmonic is near, as at 20 Hz; a few steps of
// a four-parameter sine fit finish the job. Each moves by at most this much
// of a bin, so that noise cannot throw the estimate off its peak.
constexpr int SineFitSteps = 2;
constexpr double LargestSineFitStep = 0.1;

// The rotating phasor of the exact transform is set afresh from sin and cos
// every so many samples, so that rounding cannot pile up.
constexpr size_t ExactPhasorEvery = 512;

// ln |Σ v[n]·e^{-j2π·CyclesPerSample·n}|², v being the weighed samples: the
// windowed transform evaluated at any frequency, not only at bins.
double LogPower(std::span<const double> Weighed, double CyclesPerSample) {
  double re = 0.0, im = 0.0;
  const double step = -2.0 * std::numbers::pi * CyclesPerSample;
  const double stepCos = std::cos(step), stepSin = std::sin(step);
  for (size_t start = 0; start < Weighed.size(); start += ExactPhasorEvery) {
    double c = std::cos(step * static_cast<double>(start));
    double s = std::sin(step * static_cast<double>(start));
    const size_t end = std::min(Weighed.size(), start + ExactPhasorEvery);
    for (size_t n = start; n < end; ++n) {
      re += Weighed[n] * c;
      im += Weighed[n] * s;
      const double nextC = c * stepCos - s * stepSin;
      s = c * stepSin + s * stepCos;
      c = nextC;
    }
  }
  return std::log(re * re + im * im);
}

}  // namespace

std::optional<FundamentalEstimate> FundamentalFrequency(std::span<const double> Samples,
                                                        double SampleRate) {
  const size_t n = Samples.size();
  if (n < 16 || !(SampleRate > 0))
    return std::nullopt;
  const std::vector<double> &window = HannWindow(n);

  // The mean goes first: a card's DC offset would otherwise leak into the
  // lowest bins and look like a tone.
  double mean = 0.0;
  for (double x : Samples)
    mean += x;
  mean /= static_cast<double>(n);
  std::vector<double> weighed(n);
  for (size_t i = 0; i < n; ++i)
    weighed[i] = window[i] * (Samples[i] - mean);

  const size_t m = std::bit_ceil(n);
  std::vector<std::complex<double>> spectrum(m);
  for (size_t i = 0; i < n; ++i)
    spectrum[i] = weighed[i];
  FastFourierTransform(spectrum);

  const double binHz = SampleRate / static_cast<double>(m);
  const auto lowest = std::max<size_t>(1, static_cast<size_t>(std::ceil(LowestFundamentalHz / binHz)));
  const auto highest = std::min<size_t>(
      m / 2 - 1, static_cast<size_t>(HighestFractionOfNyquist * SampleRate / 2 / binHz));
  if (lowest >= highest)
    return std::nullopt;
  size_t peak = lowest;
  for (size_t k = lowest; k <= highest; ++k)
    if (std::norm(spectrum[k]) > std::norm(spectrum[peak]))
      peak = k;
  if (std::norm(spectrum[peak]) == 0.0)
    return std::nullopt;  // every sample the same: no tone at all

  // A Hann-windowed tone's main lobe is close to a Gaussian: a parabola
  // through the log magnitudes of the peak bin and its neighbours puts the
  // tone within a small fraction of a bin.
  const double below = std::log(std::norm(spectrum[peak - 1]) + 1e-300);
  const double at = std::log(std::norm(spectrum[peak]));
  const double above = std::log(std::norm(spectrum[peak + 1]) + 1e-300);
  double offset = 0.0;
  if (const double curve = below - 2 * at + above; curve < 0)
    offset = std::clamp(0.5 * (below - above) / curve, -0.5, 0.5);
  double cycles = (static_cast<double>(peak) + offset) / static_cast<double>(m);

  // The exact transform's peak: nearly symmetric about the tone, so parabolas
  // through three points around the estimate move it close to the tone.
  const double bin = 1.0 / static_cast<double>(n);
  for (double span : RefinementSpans) {
    const double h = span * bin;
    const double left = LogPower(weighed, cycles - h);
    const double middle = LogPower(weighed, cycles);
    const double right = LogPower(weighed, cycles + h);
    const double curve = left - 2 * middle + right;
    if (!(curve < 0))
      break;  // flat or no peak here (noise): keep what the bins gave
    cycles += std::clamp(0.5 * h * (left - right) / curve, -h, h);
  }
  for (int step = 0; step < SineFitSteps; ++step) {
    const double limit = LargestSineFitStep * bin;
    cycles += std::clamp(ToneFrequencyCorrection(Samples, cycles), -limit, limit);
  }

  FundamentalEstimate estimate;
  estimate.FrequencyHz = cycles * SampleRate;
  const double power = std::exp(LogPower(weighed, cycles));
  double windowSum = 0.0;
  for (double w : window)
    windowSum += w;
  estimate.AmplitudeCounts = 2.0 * std::sqrt(power) / windowSum;
  return estimate;
}
