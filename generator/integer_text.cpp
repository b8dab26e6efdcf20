#include "generator/integer_text.h"

#include <limits>

namespace {
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}
}  // namespace

std::optional<int32_t> IntegerFromText(std::string_view Text) {
  // Leading blanks are skipped, as the usual text-to-integer conversion does;
  // trailing ones are not.
  while (!Text.empty() && Text.front() == ' ')
    Text.remove_prefix(1);
  bool negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  int base = 10;
  if (!Text.empty() && Text.front() == '$') {
    base = 16;
    Text.remove_prefix(1);
  }
  if (Text.empty())
    return std::nullopt;

  // The magnitude may reach 2^31 for the most negative value.
  const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                 : int64_t{std::numeric_limits<int32_t>::max()};
  int64_t magnitude = 0;
  for (char c : Text) {
    const int digit = DigitValue(c);
    if (digit >= base)
      return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit)
      return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::string NotAnIntegerMessage(std::string_view Text) {
  // Appended in order rather than "'" + std::string(Text) + ...: GCC 12's
  // optimiser warns (-Wrestrict) about the insert at the front of the latter.
  std::string message = "'";
  message += Text;
  message += "' is not a valid integer value";
  return message;
}
