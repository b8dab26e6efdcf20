#include "remote/scpi_answer.h"

#include <charconv>
#include <cmath>

std::string ScpiNumberText(double Value) {
  if (!std::isfinite(Value))
    return ScpiNotANumber;
  // Plain decimals read best; the exponent form only where they would run
  // long. Either is the shortest text that reads back as Value.
  const double magnitude = std::abs(Value);
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e15);
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, Value,
                                 plain ? std::chars_format::fixed : std::chars_format::scientific)
                       .ptr;
  return std::string(text, end);
}

std::string ScpiNumberText(std::optional<double> Value) {
  return Value ? ScpiNumberText(*Value) : std::string(ScpiNotANumber);
}

std::string ScpiIntegerText(int64_t Value) { return std::to_string(Value); }
