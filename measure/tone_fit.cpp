#include "measure/tone_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "measure/hann_window.h"

namespace {

// The cos and sin of every sample are stepped by a rotation and set afresh
// every so many samples, so that rounding cannot pile up.
constexpr size_t ExactPhasorEvery = 512;

// Solves the N×N system A·x = b by elimination with partial pivoting; false
// when it is singular.
template <size_t N>
bool Solve(std::array<std::array<double, N>, N> A, std::array<double, N> b,
           std::array<double, N> &x) {
  double scale = 0.0;
  for (size_t i = 0; i < N; ++i)
    scale += std::fabs(A[i][i]);
  for (size_t col = 0; col < N; ++col) {
    size_t pivot = col;
    for (size_t row = col + 1; row < N; ++row)
      if (std::fabs(A[row][col]) > std::fabs(A[pivot][col]))
        pivot = row;
    if (!(std::fabs(A[pivot][col]) > 1e-12 * scale))
      return false;
    std::swap(A[col], A[pivot]);
    std::swap(b[col], b[pivot]);
    for (size_t row = col + 1; row < N; ++row) {
      const double f = A[row][col] / A[col][col];
      for (size_t k = col; k < N; ++k)
        A[row][k] -= f * A[col][k];
      b[row] -= f * b[col];
    }
  }
  for (size_t row = N; row-- > 0;) {
    double sum = b[row];
    for (size_t k = row + 1; k < N; ++k)
      sum -= A[row][k] * x[k];
    x[row] = sum / A[row][row];
  }
  return true;
}

// Calls Visit(n, t, w, cos ωt, sin ωt) for every sample, t counted from the
// buffer's middle.
template <typename Visitor>
void ForEachSample(size_t N, double Omega, Visitor &&Visit) {
  const std::vector<double> &window = HannWindow(N);
  const double middle = (static_cast<double>(N) - 1.0) / 2.0;
  const double stepCos = std::cos(Omega), stepSin = std::sin(Omega);
  for (size_t start = 0; start < N; start += ExactPhasorEvery) {
    const double t0 = Omega * (static_cast<double>(start) - middle);
    double c = std::cos(t0), s = std::sin(t0);
    const size_t end = std::min(N, start + ExactPhasorEvery);
    for (size_t i = start; i < end; ++i) {
      Visit(i, static_cast<double>(i) - middle, window[i], c, s);
      const double nextC = c * stepCos - s * stepSin;
      s = c * stepSin + s * stepCos;
      c = nextC;
    }
  }
}

// The weighted least-squares fit of the given columns at every sample.
template <size_t K, typename Columns>
bool WeightedFit(std::span<const double> Samples, double Omega, Columns &&Of,
                 std::array<double, K> &Coefficients) {
  std::array<std::array<double, K>, K> normal{};
  std::array<double, K> right{};
  ForEachSample(Samples.size(), Omega, [&](size_t i, double t, double w, double c, double s) {
    const std::array<double, K> column = Of(t, c, s);
    for (size_t j = 0; j < K; ++j) {
      const double wj = w * column[j];
      right[j] += wj * Samples[i];
      for (size_t k = j; k < K; ++k)
        normal[j][k] += wj * column[k];
    }
  });
  for (size_t j = 0; j < K; ++j)
    for (size_t k = 0; k < j; ++k)
      normal[j][k] = normal[k][j];
  return Solve<K>(normal, right, Coefficients);
}

// Below this share of the weighted signal power a residual is rounding in
// the sums, not noise: a tone computed exactly stands out, a constant does
// not.
constexpr double ResidualRoundingShare = 1e-12;

}  // namespace

double FittedTone::StandsOut() const {
  const double amplitude = std::abs(Phasor);
  if (!(amplitude > 0.0))
    return 0.0;
  return AmplitudeUncertainty > 0.0 ? amplitude / AmplitudeUncertainty
                                    : std::numeric_limits<double>::infinity();
}

FittedTone FitToneWithUncertainty(std::span<const double> Samples, double CyclesPerSample) {
  constexpr size_t K = 3;  // cos, sin, constant
  if (Samples.size() < 2 * K)
    return {};
  const double omega = 2.0 * std::numbers::pi * CyclesPerSample;
  std::array<std::array<double, K>, K> normal{}, squaredWeights{};
  std::array<double, K> right{};
  double weightSum = 0.0, weightedPower = 0.0;
  ForEachSample(Samples.size(), omega, [&](size_t i, double, double w, double c, double s) {
    const std::array<double, K> column{c, s, 1.0};
    const double y = Samples[i];
    weightSum += w;
    weightedPower += w * y * y;
    for (size_t j = 0; j < K; ++j) {
      const double wj = w * column[j];
      right[j] += wj * y;
      for (size_t k = j; k < K; ++k) {
        normal[j][k] += wj * column[k];
        squaredWeights[j][k] += w * wj * column[k];
      }
    }
  });
  for (size_t j = 0; j < K; ++j)
    for (size_t k = 0; k < j; ++k) {
      normal[j][k] = normal[k][j];
      squaredWeights[j][k] = squaredWeights[k][j];
    }

  std::array<double, K> fit{};
  if (!Solve<K>(normal, right, fit))
    return {};
  // The columns of (XᵀWX)⁻¹, one solve per unit vector.
  std::array<std::array<double, K>, K> inverse{};
  for (size_t j = 0; j < K; ++j) {
    std::array<double, K> unit{}, column{};
    unit[j] = 1.0;
    if (!Solve<K>(normal, unit, column))
      return {};
    for (size_t i = 0; i < K; ++i)
      inverse[i][j] = column[i];
  }

  // Weighted residual Σw(y − Xβ)² = ΣwY² − βᵀXᵀWy for the least-squares β.
  double residual = weightedPower;
  for (size_t j = 0; j < K; ++j)
    residual -= fit[j] * right[j];
  residual = std::max(residual, ResidualRoundingShare * weightedPower);
  const double noiseVariance = residual / weightSum;

  // Covariance of (a, b): the upper 2×2 block of M⁻¹ S M⁻¹ σ².
  std::array<std::array<double, 2>, 2> cov{};
  for (size_t r = 0; r < 2; ++r)
    for (size_t c = 0; c < 2; ++c) {
      double sum = 0.0;
      for (size_t j = 0; j < K; ++j)
        for (size_t k = 0; k < K; ++k)
          sum += inverse[r][j] * squaredWeights[j][k] * inverse[k][c];
      cov[r][c] = sum * noiseVariance;
    }

  FittedTone tone;
  const double a = fit[0], b = fit[1];
  tone.Phasor = {a, -b};
  const double power = a * a + b * b;
  if (power > 0.0) {
    // First-order propagation to the amplitude √(a² + b²) and the angle
    // atan2(−b, a).
    const double amplitudeVariance =
        (a * a * cov[0][0] + b * b * cov[1][1] + 2.0 * a * b * cov[0][1]) / power;
    const double phaseVariance =
        (b * b * cov[0][0] + a * a * cov[1][1] - 2.0 * a * b * cov[0][1]) / (power * power);
    tone.AmplitudeUncertainty = std::sqrt(std::max(0.0, amplitudeVariance));
    tone.PhaseUncertaintyRadians = std::sqrt(std::max(0.0, phaseVariance));
  }
  return tone;
}

std::complex<double> FitTone(std::span<const double> Samples, double CyclesPerSample) {
  if (Samples.size() < 3)
    return 0.0;
  const double omega = 2.0 * std::numbers::pi * CyclesPerSample;
  std::array<double, 3> ab{};
  const auto columns = [](double, double c, double s) { return std::array<double, 3>{c, s, 1.0}; };
  if (!WeightedFit<3>(Samples, omega, columns, ab))
    return 0.0;
  // a·cos t + b·sin t = A·cos(t + θ) with A·cos θ = a and A·sin θ = −b.
  return {ab[0], -ab[1]};
}

double ToneFrequencyCorrection(std::span<const double> Samples, double CyclesPerSample) {
  const std::complex<double> tone = FitTone(Samples, CyclesPerSample);
  if (tone == 0.0)
    return 0.0;
  const double a = tone.real(), b = -tone.imag();
  const double omega = 2.0 * std::numbers::pi * CyclesPerSample;
  // The tone's change with ω is t·(−a·sin ωt + b·cos ωt): fitted with the
  // others, its coefficient is the step in ω. The column is scaled to the
  // size of the others (t by half the buffer, the tone by its amplitude),
  // so that the elimination sees a well-scaled system.
  const double scale = 1.0 / (std::abs(tone) * static_cast<double>(Samples.size()) / 2.0);
  const auto columns = [a, b, scale](double t, double c, double s) {
    return std::array<double, 4>{c, s, 1.0, scale * t * (b * c - a * s)};
  };
  std::array<double, 4> step{};
  if (!WeightedFit<4>(Samples, omega, columns, step))
    return 0.0;
  return step[3] * scale / (2.0 * std::numbers::pi);
}
