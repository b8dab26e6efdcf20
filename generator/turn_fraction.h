#pragma once
// Where an angle in extended precision lies within its turn, found exactly
// enough for any argument the tone can produce, however late in the stream.

#include <cstdint>
#include <optional>

// X / 2π modulo one turn, as a signed fraction of a turn in units of 2^-64:
// -2^63 is half a turn back, 2^63 - 1 just short of half a turn forward. The
// result is within 2^-63 of a turn of the true fraction. Empty when X is not
// finite, when |X| is 2^64 or more, or where long double is not the 80-bit
// extended format.
std::optional<int64_t> TurnFraction(long double X);
