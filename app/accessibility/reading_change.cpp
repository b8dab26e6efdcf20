#include "app/accessibility/reading_change.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A text split into its numbers and the words between them. A number is a run
// of digits with at most one decimal separator between digits: the read-outs
// write a point ("0.19"), the ranges' names a comma ("rozsah 0,3 A").
struct Parsed {
  std::string Words;            // the text with each number replaced by '#'
  std::vector<std::string> Numbers;
};

bool IsDigit(char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; }

Parsed Parse(const std::string &Text) {
  Parsed p;
  size_t i = 0;
  while (i < Text.size()) {
    if (!IsDigit(Text[i])) {
      p.Words += Text[i++];
      continue;
    }
    const size_t start = i;
    while (i < Text.size() && IsDigit(Text[i]))
      ++i;
    if (i + 1 < Text.size() && (Text[i] == '.' || Text[i] == ',') && IsDigit(Text[i + 1])) {
      ++i;
      while (i < Text.size() && IsDigit(Text[i]))
        ++i;
    }
    p.Numbers.push_back(Text.substr(start, i - start));
    p.Words += '#';
  }
  // Leading blanks only pad a read-out (" 0.10 V").
  const size_t first = p.Words.find_first_not_of(' ');
  p.Words.erase(0, first == std::string::npos ? p.Words.size() : first);
  return p;
}

int Decimals(const std::string &Number) {
  const size_t point = Number.find_first_of(".,");
  return point == std::string::npos ? 0 : static_cast<int>(Number.size() - point - 1);
}

// The number in counts of its last digit at the given number of decimals.
int64_t Counts(const std::string &Number, int AtDecimals) {
  std::string digits;
  for (char c : Number)
    if (IsDigit(c))
      digits += c;
  digits.append(static_cast<size_t>(AtDecimals - Decimals(Number)), '0');
  return std::strtoll(digits.c_str(), nullptr, 10);
}

}  // namespace

bool IsMeaningfulChange(const std::string &Before, const std::string &After) {
  const Parsed before = Parse(Before);
  const Parsed after = Parse(After);
  if (before.Words != after.Words || before.Numbers.size() != after.Numbers.size())
    return true;
  for (size_t i = 0; i < before.Numbers.size(); ++i) {
    const int decimals = std::max(Decimals(before.Numbers[i]), Decimals(after.Numbers[i]));
    if (std::llabs(Counts(before.Numbers[i], decimals) - Counts(after.Numbers[i], decimals)) > 1)
      return true;
  }
  return false;
}
