/*
 * Computes the window once per thread and length, handing back a reference whose contents a call
 * with another N overwrites.
 */
#include "measure/hann_window.h"

#include <cmath>
#include <numbers>

const std::vector<double> &HannWindow(size_t N) {
  thread_local std::vector<double> window;
  if (window.size() != N) {
    window.resize(N);
    for (size_t n = 0; n < N; ++n) {
      const double s = std::sin(std::numbers::pi * (static_cast<double>(n) + 0.5) / static_cast<double>(N));
      window[n] = s * s;
    }
  }
  return window;
}
