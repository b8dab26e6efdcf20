#include "measure/capture.h"

#include <algorithm>

void StoreInputBuffer(const void *Buffer, int32_t Size, std::array<int32_t, 44100> &Samples) {
  if (Buffer == nullptr || Size <= 0)
    return;
  // The device hands over whatever size the component was set up with; a
  // buffer larger than the array must not run past it.
  const int32_t count = std::min<int32_t>(Size / 2, static_cast<int32_t>(Samples.size()));
  const auto *bytes = static_cast<const uint8_t *>(Buffer);
  for (int32_t k = 0; k < count; ++k) {
    // Assembled from the bytes so that the order is little-endian whatever the
    // host, then read as two's complement.
    const auto raw = static_cast<uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    Samples[k] = static_cast<int16_t>(raw);
  }
}

void ClearInputSamples(std::array<int32_t, 44100> &Samples) { Samples.fill(0); }
