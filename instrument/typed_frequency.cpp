/*
 * Blanks are trimmed and the rest checked to be digits before anything is converted, so an empty
 * text, a sign or a decimal point gets the whole-number refusal, not the range one.
 */
#include "instrument/typed_frequency.h"

#include <algorithm>

#include "generator/output_limit.h"

namespace {
// More digits than this are out of range whatever they say, and never
// overflow on the way.
constexpr size_t MostDigits = 9;

std::string_view Trimmed(std::string_view Text) {
  const auto blank = [](char C) { return C == ' ' || C == '\t'; };
  while (!Text.empty() && blank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && blank(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

std::string RangeText(int32_t LimitHz) {
  return "od " + std::to_string(LowestToneHz) + " do " + std::to_string(LimitHz) + " Hz";
}
}  // namespace

TypedFrequency ReadTypedFrequency(std::string_view Text, int32_t LimitHz) {
  const std::string_view digits = Trimmed(Text);
  const bool whole = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char C) {
    return C >= '0' && C <= '9';
  });
  if (!whole)
    return {std::nullopt, "zadejte celé číslo " + RangeText(LimitHz)};
  int64_t hertz = 0;
  if (digits.size() <= MostDigits)
    for (char digit : digits)
      hertz = hertz * 10 + (digit - '0');
  // The length is tested again because a longer text was never converted and left hertz at 0.
  // Leading zeros count: "0000000440" has ten digits and is refused.
  if (digits.size() > MostDigits || hertz < LowestToneHz || hertz > LimitHz)
    return {std::nullopt, "mimo rozsah " + RangeText(LimitHz)};
  return {static_cast<int32_t>(hertz), {}};
}
