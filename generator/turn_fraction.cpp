#include "generator/turn_fraction.h"

#include <cstring>
#include <limits>

namespace {
// 1/2π in binary, the first 128 bits after the point (2^128 / 2π rounded
// down). Every bit that can reach the fraction of a turn of an argument below
// 2^64 is here: the higher ones only add whole turns.
constexpr uint64_t InverseTurnHigh = 0x28be60db9391054aULL;
constexpr uint64_t InverseTurnLow = 0x7f09d5f47d4d3770ULL;

constexpr int ExponentBias = 16383;
constexpr int MantissaBits = 64;  // the explicit integer bit included
}  // namespace

std::optional<int64_t> TurnFraction(long double X) {
  if constexpr (std::numeric_limits<long double>::digits != MantissaBits)
    return std::nullopt;
  // The x87 extended format: a 64-bit mantissa M, then 15 bits of exponent
  // and the sign. |X| = M x 2^Scale.
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &X, sizeof bytes);
  uint64_t mantissa;
  uint16_t signAndExponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&signAndExponent, bytes + 8, 2);
  const bool negative = (signAndExponent & 0x8000) != 0;
  const int biased = signAndExponent & 0x7fff;
  if (biased == 0x7fff)
    return std::nullopt;
  const int scale = biased - ExponentBias - (MantissaBits - 1);
  if (scale > 0)
    return std::nullopt;
  // Below 2^-64 rad the fraction is 0 at this resolution (zero lands here).
  if (scale < -127)
    return 0;

  // M x (1/2π) x 2^128 as a 192-bit integer in three words, of which the
  // lowest only lies below the resolution of the result.
  using u128 = unsigned __int128;
  const u128 low = static_cast<u128>(mantissa) * InverseTurnLow;
  const u128 high = static_cast<u128>(mantissa) * InverseTurnHigh;
  const u128 middle = (low >> 64) + static_cast<uint64_t>(high);
  const u128 top = ((high >> 64) + (middle >> 64)) << 64 | static_cast<uint64_t>(middle);

  // Turns = product x 2^(Scale - 128): the 64 bits just below the point are
  // the top two words shifted right by -Scale; what lies above is whole turns.
  uint64_t turn = static_cast<uint64_t>(top >> -scale);
  if (negative)
    turn = 0 - turn;
  return static_cast<int64_t>(turn);
}
