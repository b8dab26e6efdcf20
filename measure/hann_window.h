#pragma once
// The Hann window the fundamental's measurement weighs a buffer with: it
// keeps the buffer's ragged ends (a non-integer number of periods) and the
// tone's harmonics from leaking into the fundamental.

#include <cstddef>
#include <vector>

// w[n] = sin²(π (n + ½) / N): symmetric about the buffer's middle, its sum
// exactly N / 2. The last window made is kept, since every buffer has the
// same length.
const std::vector<double> &HannWindow(size_t N);
