#pragma once
// From one line a client sent to the commands it holds: split at ';',
// headers matched against the command table (any case, long or short form,
// optional nodes left out, a header without a leading ':' first taken
// relative to the previous command's path), the parameter read as a decimal
// or NR3 number with an optional unit suffix and turned into the base unit.
// Pure: no instrument, no state beyond the line.

#include <optional>
#include <string_view>
#include <vector>

#include "remote/scpi_command_table.h"
#include "remote/scpi_error.h"

struct ScpiParsedUnit {
  ScpiError Error = ScpiError::None;  // when not None, nothing else holds
  ScpiCommand Command = ScpiCommand::Identify;
  bool Query = false;
  std::optional<double> Value;  // in hertz, volts or seconds
};

// Line is without its newline; a '\r' before it is allowed. A line holding a
// byte outside printable ASCII (tab allowed) is one syntax error as a whole:
// nothing of it runs.
std::vector<ScpiParsedUnit> ParseScpiLine(std::string_view Line);
