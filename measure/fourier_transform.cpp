/*
 * Sorts the values into bit-reversed order, then merges transforms of length 1 into pairs, fours
 * and so on until one spans the whole vector.
 */
#include "measure/fourier_transform.h"

#include <cmath>
#include <numbers>
#include <utility>

bool FastFourierTransform(std::vector<std::complex<double>> &Data) {
  const size_t m = Data.size();
  if (m == 0 || (m & (m - 1)) != 0)
    return false;
  // Bit-reversed order first, then the butterflies from the shortest span up.
  for (size_t i = 1, j = 0; i < m; ++i) {
    // Adds one to j with the carry running from the top bit down: for m = 8, i = 1, 2, 3 gives j =
    // 4, 2, 6.
    size_t bit = m >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    // Each pair comes up twice; without this test the second swap would undo the first.
    if (i < j)
      std::swap(Data[i], Data[j]);
  }
  for (size_t span = 2; span <= m; span <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(span);
    const std::complex<double> step = std::polar(1.0, angle);
    for (size_t start = 0; start < m; start += span) {
      std::complex<double> twiddle = 1.0;
      for (size_t k = 0; k < span / 2; ++k) {
        const std::complex<double> odd = Data[start + k + span / 2] * twiddle;
        Data[start + k + span / 2] = Data[start + k] - odd;
        Data[start + k] += odd;
        twiddle *= step;
      }
    }
  }
  return true;
}
