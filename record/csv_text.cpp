/*
 * Turns numbers and text into CSV fields and joins fields into lines. Both number functions share
 * one helper, and CsvLine passes each field through CsvField, so callers hand over raw, unquoted
 * text.
 */
#include "record/csv_text.h"

#include <charconv>
#include <cmath>

namespace {
std::string NumberText(double Value, std::chars_format Format, int Precision) {
  if (!std::isfinite(Value))
    return {};
  // Negative zero would read "-0.00".
  if (Value == 0.0)
    Value = 0.0;
  // A number that needs more than 64 characters, such as 1e100 in fixed form, makes to_chars fail
  // and gives an empty field.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, Value, Format, Precision);
  if (result.ec != std::errc())
    return {};
  return std::string(text, result.ptr);
}
}  // namespace

std::string DecimalText(double Value, int Decimals) {
  return NumberText(Value, std::chars_format::fixed, Decimals);
}

std::string SignificantText(double Value, int Digits) {
  // One digit stands before the point, so 6 digits ask for precision 5.
  return NumberText(Value, std::chars_format::scientific, Digits - 1);
}

std::string CsvField(std::string_view Text) {
  if (Text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(Text);
  std::string quoted = "\"";
  for (const char c : Text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvLine(const std::vector<std::string> &Fields) {
  std::string line;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0)
      line += ',';
    line += CsvField(Fields[i]);
  }
  line += "\r\n";
  return line;
}
