#pragma once
// Rounding to the nearest integer with halves going to the even neighbour,
// the rounding every generator read-out and the tone use.

#include <cmath>

// Independent of the floating-point environment's rounding mode, so a library
// that changes the mode cannot shift a read-out or a sample.
inline long double RoundHalfEven(long double Value) {
  const long double down = std::floor(Value);
  const long double fraction = Value - down;
  if (fraction > 0.5L)
    return down + 1;
  if (fraction < 0.5L)
    return down;
  return std::fmod(down, 2.0L) == 0 ? down : down + 1;
}
