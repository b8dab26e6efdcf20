/*
 * Builds a displayable copy of a text, one character per step, with control bytes as escapes and a
 * cut after a given count.
 */
#include "settings/echoed_text.h"

#include <algorithm>
#include <cstdio>

std::string EchoedText(std::string_view Text, size_t MaxCharacters) {
  std::string echoed;
  size_t characters = 0;
  for (size_t i = 0; i < Text.size();) {
    // Checked only while text remains, so with a limit of 3 "abc" stays whole and "abcd" becomes
    // "abc…".
    if (characters == MaxCharacters)
      return echoed + "…";
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char *const named[] = {"\\0", nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, "\\a", "\\b", "\\t", "\\n", "\\v", "\\f", "\\r"};
      // Bytes 1 to 6 have no name and those past 13 no entry; both take the hex form.
      if (c < sizeof named / sizeof *named && named[c]) {
        echoed += named[c];
      } else {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", c);
        echoed += escape;
      }
      ++i;
    } else {
      // The whole UTF-8 sequence this byte begins (a stray byte alone).
      size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
      length = std::min(length, Text.size() - i);
      echoed.append(Text.substr(i, length));
      i += length;
    }
    ++characters;
  }
  return echoed;
}
