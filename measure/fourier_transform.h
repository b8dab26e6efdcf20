#pragma once
// A plain radix-2 fast Fourier transform, enough to find the strongest tone
// of a buffer; the exact frequency and phasors are worked out afterwards
// without it.

#include <complex>
#include <vector>

// In place, forward (e^{-j2πkn/M}), unscaled. The size must be a power of
// two; any other size leaves the data as it is and returns false.
bool FastFourierTransform(std::vector<std::complex<double>> &Data);
