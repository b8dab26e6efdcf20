#pragma once
// Reading a whole number typed into an edit box, the way the window toolkit's
// text-to-integer conversion does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An optional sign, then decimal digits or '$' and hexadecimal digits; no
// blanks anywhere. Empty when the text is not such a number or the value does
// not fit a 32-bit signed integer.
std::optional<int32_t> IntegerFromText(std::string_view Text);

// The toolkit's wording of a failed conversion, naming the text.
std::string NotAnIntegerMessage(std::string_view Text);
