#include "generator/tone.h"

#include <cmath>

int32_t ToneIndex(int32_t SamplesPerBuffer, int64_t FilledBuffers, int32_t Position) {
  // Modulo-2^32 arithmetic, then the two's-complement reading of the result:
  // the wrap is deliberate, and signed overflow would be undefined.
  const uint32_t base = static_cast<uint32_t>(SamplesPerBuffer) * static_cast<uint32_t>(FilledBuffers);
  return static_cast<int32_t>(base + static_cast<uint32_t>(Position));
}

int16_t ToneSample(int32_t Index, int32_t FrameRate, int32_t Frequency, int32_t Amplitude) {
  // Everything in extended precision, the constant too: late in the stream the
  // argument reaches about 6e8 radians, where a double's error in the time or
  // in 3.14159 already moves samples by a unit. The constant is 3.14159 and
  // not pi on purpose: the tone runs 0.99999916 of the set frequency, as it
  // always has.
  constexpr long double PiApprox = 3.14159L;
  const long double t = static_cast<long double>(Index) / static_cast<long double>(FrameRate);
  const long double x = t * PiApprox * 2 * static_cast<long double>(Frequency);
  const long double s = std::sin(x) * static_cast<long double>(Amplitude);
  return static_cast<int16_t>(std::nearbyint(s));
}
