#include "measure/tone_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "measure/hann_window.h"

namespace {

// The cos and sin of every sample are stepped by a rotation and set afresh
// every so many samples, so that rounding cannot pile up.
constexpr size_t ExactPhasorEvery = 512;

// Solves the 3×3 system A·x = b by elimination with partial pivoting; false
// when it is singular.
bool Solve3(std::array<std::array<double, 3>, 3> A, std::array<double, 3> b,
            std::array<double, 3> &x) {
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 3; ++row)
      if (std::fabs(A[row][col]) > std::fabs(A[pivot][col]))
        pivot = row;
    if (!(std::fabs(A[pivot][col]) > 1e-12 * std::fabs(A[0][0] + A[1][1] + A[2][2])))
      return false;
    std::swap(A[col], A[pivot]);
    std::swap(b[col], b[pivot]);
    for (int row = col + 1; row < 3; ++row) {
      const double f = A[row][col] / A[col][col];
      for (int k = col; k < 3; ++k)
        A[row][k] -= f * A[col][k];
      b[row] -= f * b[col];
    }
  }
  for (int row = 2; row >= 0; --row) {
    double sum = b[row];
    for (int k = row + 1; k < 3; ++k)
      sum -= A[row][k] * x[k];
    x[row] = sum / A[row][row];
  }
  return true;
}

}  // namespace

std::complex<double> FitTone(std::span<const double> Samples, double CyclesPerSample) {
  const size_t n = Samples.size();
  if (n < 3)
    return 0.0;
  const std::vector<double> &window = HannWindow(n);
  const double omega = 2.0 * std::numbers::pi * CyclesPerSample;
  const double middle = (static_cast<double>(n) - 1.0) / 2.0;
  const double stepCos = std::cos(omega), stepSin = std::sin(omega);

  // Weighted sums of the normal equations for the columns cos, sin and 1.
  double cc = 0, ss = 0, cs = 0, c1 = 0, s1 = 0, w1 = 0, xc = 0, xs = 0, x1 = 0;
  for (size_t start = 0; start < n; start += ExactPhasorEvery) {
    const double t0 = omega * (static_cast<double>(start) - middle);
    double c = std::cos(t0), s = std::sin(t0);
    const size_t end = std::min(n, start + ExactPhasorEvery);
    for (size_t i = start; i < end; ++i) {
      const double w = window[i], x = Samples[i];
      const double wc = w * c, ws = w * s;
      cc += wc * c;
      ss += ws * s;
      cs += wc * s;
      c1 += wc;
      s1 += ws;
      w1 += w;
      xc += wc * x;
      xs += ws * x;
      x1 += w * x;
      const double nextC = c * stepCos - s * stepSin;
      s = c * stepSin + s * stepCos;
      c = nextC;
    }
  }
  std::array<double, 3> ab{};
  if (!Solve3({{{cc, cs, c1}, {cs, ss, s1}, {c1, s1, w1}}}, {xc, xs, x1}, ab))
    return 0.0;
  // a·cos t + b·sin t = A·cos(t + θ) with A·cos θ = a and A·sin θ = −b.
  return {ab[0], -ab[1]};
}
