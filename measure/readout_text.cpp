#include "measure/readout_text.h"

#include <array>
#include <charconv>
#include <cmath>

std::string FixedText(long double Value, int Decimals, int MinWidth) {
  // to_chars ignores the locale; the program runs with the user's locale,
  // where printf would write a decimal comma.
  std::array<char, 128> buffer;
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value,
                              std::chars_format::fixed, Decimals);
  if (result.ec != std::errc{})  // too many digits for fixed notation
    result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value);
  std::string text(buffer.data(), result.ptr);
  if (static_cast<int>(text.size()) < MinWidth)
    text.insert(0, MinWidth - text.size(), ' ');
  return text;
}

// Both read-outs round halves to the even neighbour: nearbyint does so in the
// default rounding mode, which the program never changes.
std::string VoltageReadout(double VoltageValue) {
  const long double roundedMillivolts = std::nearbyint(VoltageValue / 10.0L) * 10.0L;
  return FixedText(roundedMillivolts / 1000.0L, 2, 2) + " V";
}

std::string CurrentReadout(double CurrentValue) {
  const long double rounded = std::nearbyint(CurrentValue * 10.0L) / 10.0L;
  return FixedText(rounded, 1, 3) + " mA";
}
