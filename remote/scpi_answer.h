#pragma once
// How answers write numbers: the shortest decimal that reads back as the
// same double, plain where that reads well and with an exponent (NR3) for
// the very small and very large; always with a '.', whatever the locale;
// SCPI's not-a-number where there is no value.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char *ScpiNotANumber = "9.91E+37";

std::string ScpiNumberText(double Value);
std::string ScpiNumberText(std::optional<double> Value);
std::string ScpiIntegerText(int64_t Value);
