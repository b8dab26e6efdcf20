/*
 * Turns error codes into texts, queue entries and the answer line, and keeps the bounded queue
 * behind them. Push stores an entry with its text already chosen, Pop takes it out, and
 * ScpiErrorAnswer formats it as number, comma and quoted text.
 */
#include "remote/scpi_error.h"

const char *ScpiErrorText(ScpiError Error) {
  switch (Error) {
  case ScpiError::None: return "No error";
  case ScpiError::SyntaxError: return "Syntax error";
  case ScpiError::ParameterNotAllowed: return "Parameter not allowed";
  case ScpiError::MissingParameter: return "Missing parameter";
  case ScpiError::UndefinedHeader: return "Undefined header";
  case ScpiError::InvalidSuffix: return "Invalid suffix";
  case ScpiError::SettingsConflict: return "Settings conflict";
  case ScpiError::DataOutOfRange: return "Data out of range";
  case ScpiError::TooMuchData: return "Too much data";
  case ScpiError::IllegalParameterValue: return "Illegal parameter value";
  case ScpiError::InitIgnored: return "Init ignored";
  case ScpiError::HardwareError: return "Hardware error";
  case ScpiError::QueueOverflow: return "Queue overflow";
  case ScpiError::SweepBeyondOutput: return "Sweep beyond output limit";
  }
  // The switch has no default, so compilers that warn about unhandled enumerators can point out a
  // missing text.
  return "Unknown error";
}

ScpiErrorEntry ScpiErrorOf(ScpiError Error) { return {Error, ScpiErrorText(Error)}; }

ScpiErrorEntry SweepBeyondOutputError(int32_t LimitHz) {
  return {ScpiError::SweepBeyondOutput, std::string(ScpiErrorText(ScpiError::SweepBeyondOutput)) +
                                            "; steps above " + std::to_string(LimitHz) +
                                            " Hz not played"};
}

std::string ScpiErrorAnswer(const ScpiErrorEntry &Entry) {
  return std::to_string(static_cast<int>(Entry.Code)) + ",\"" + Entry.Text + "\"";
}

void ScpiErrorQueue::Push(ScpiErrorEntry Entry) {
  if (Entry.Code == ScpiError::None)
    return;
  if (Errors_.size() < Capacity) {
    Errors_.push_back(std::move(Entry));
    return;
  }
  // The last stored entry is overwritten, not just the new one dropped: a 17th error leaves the 15
  // oldest plus one overflow entry, and further pushes rewrite that same entry.
  Errors_.back() = ScpiErrorOf(ScpiError::QueueOverflow);
}

ScpiErrorEntry ScpiErrorQueue::Pop() {
  if (Errors_.empty())
    return ScpiErrorOf(ScpiError::None);
  ScpiErrorEntry oldest = std::move(Errors_.front());
  Errors_.pop_front();
  return oldest;
}
