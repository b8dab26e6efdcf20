#pragma once
// Text from outside (a settings file's value, a path) as the error output
// repeats it: one line of bounded length, whatever the text holds. Control
// characters are written as escapes ("\n", "\x1b"), and a text longer than
// MaxCharacters is cut there and marked with "…".

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t EchoedValueCharacters = 80;
// Paths are shown whole: a cut one would not tell which file.
inline constexpr size_t EchoedPathCharacters = 4096;

// MaxCharacters counts UTF-8 characters of the text (an escape counts as
// one); a character is never cut in two.
std::string EchoedText(std::string_view Text, size_t MaxCharacters = EchoedValueCharacters);
