#include "remote/scpi_answer.h"

#include <charconv>
#include <cmath>

std::string ScpiNumberText(double Value) {
  if (!std::isfinite(Value))
    return ScpiNotANumber;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, Value).ptr;
  return std::string(text, end);
}

std::string ScpiNumberText(std::optional<double> Value) {
  return Value ? ScpiNumberText(*Value) : std::string(ScpiNotANumber);
}

std::string ScpiIntegerText(int64_t Value) { return std::to_string(Value); }
