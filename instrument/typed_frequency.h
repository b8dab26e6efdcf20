#pragma once
// A generator frequency as the user types it: a whole number of hertz that
// the output plays (the rule of TInstrument::SetToneFrequency and of a remote
// client's frequency), or, in the window's words, why it is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TypedFrequency {
  std::optional<int32_t> Hertz;  // none when refused
  std::string Refusal;           // empty when accepted
};

// Text is decimal digits, blanks around them allowed; LowestToneHz up to
// LimitHz is played.
TypedFrequency ReadTypedFrequency(std::string_view Text, int32_t LimitHz);
