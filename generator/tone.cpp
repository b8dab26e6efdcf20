#include "generator/tone.h"

#include <cmath>
#include <optional>

#include "generator/turn_fraction.h"

int32_t ToneIndex(int32_t SamplesPerBuffer, int64_t FilledBuffers, int32_t Position) {
  // Modulo-2^32 arithmetic, then the two's-complement reading of the result:
  // the wrap is deliberate, and signed overflow would be undefined.
  const uint32_t base = static_cast<uint32_t>(SamplesPerBuffer) * static_cast<uint32_t>(FilledBuffers);
  return static_cast<int32_t>(base + static_cast<uint32_t>(Position));
}

namespace {
// 2π / 2^64: radians per unit of TurnFraction.
constexpr double RadiansPerTurnUnit = 0x1.921fb54442d18p-62;

// How close to a half, per unit of amplitude, the quick estimate of a sample
// may come before the extended-precision sine has to decide. The estimate is
// within 2^-49.5 x |Amplitude| of the true value (the reduction to a fraction
// of a turn adds 2^-60 rad, the radians in double 2^-50, the double sine and
// the product 2^-53 each); the extended sine's product is within
// 2^-62 x |Amplitude| + 2^-49 of it. The margin, (|Amplitude| + 1) x this,
// leaves a factor of 2^9 to spare and still sends only about one sample in 17
// million the slow way at full amplitude.
constexpr double EstimateMarginPerUnit = 0x1p-40;

// The sample rounded half to even from an estimate, or nothing when the
// estimate lies within Margin of a half, where only the exact value can tell
// which way it rounds.
std::optional<int32_t> RoundedClearOfHalf(double Estimate, double Margin) {
  const auto whole = static_cast<int64_t>(Estimate);  // toward zero
  const double part = Estimate - static_cast<double>(whole);  // exact, in (-1, 1)
  if (std::fabs(std::fabs(part) - 0.5) <= Margin)
    return std::nullopt;
  if (part > 0.5)
    return static_cast<int32_t>(whole + 1);
  if (part < -0.5)
    return static_cast<int32_t>(whole - 1);
  return static_cast<int32_t>(whole);
}
}  // namespace

int16_t ToneSample(int32_t Index, int32_t FrameRate, int32_t Frequency, int32_t Amplitude) {
  // The argument in extended precision, the constant too: late in the stream
  // it reaches about 6e8 radians, where a double's error in the time or in
  // 3.14159 already moves samples by a unit. The constant is 3.14159 and not pi
  // on purpose: the tone runs 0.99999916 of the set frequency, as it always
  // has. The order of the operations is part of the result.
  constexpr long double PiApprox = 3.14159L;
  const long double t = static_cast<long double>(Index) / static_cast<long double>(FrameRate);
  const long double x = t * PiApprox * 2 * static_cast<long double>(Frequency);

  // The sample is round(sin(x) x Amplitude), halves to even, with the sine of
  // the extended-precision library, whose own reduction of a large x used to
  // cost most of the generator's time. So the sample is first estimated from x
  // reduced exactly to a fraction of a turn and a sine in double. Unless that
  // estimate lies next to a half, both round to the same integer; next to a
  // half the extended-precision sine decides.
  if (const std::optional<int64_t> turn = TurnFraction(x)) {
    const double sine = std::sin(static_cast<double>(*turn) * RadiansPerTurnUnit);
    const double margin = (std::abs(static_cast<double>(Amplitude)) + 1) * EstimateMarginPerUnit;
    if (const std::optional<int32_t> rounded = RoundedClearOfHalf(sine * Amplitude, margin))
      return static_cast<int16_t>(*rounded);
  }
  // rintl rounds half to even in the default rounding mode, which the program
  // never changes, like nearbyintl but without saving and restoring the
  // floating-point environment.
  return static_cast<int16_t>(std::rint(std::sin(x) * static_cast<long double>(Amplitude)));
}
