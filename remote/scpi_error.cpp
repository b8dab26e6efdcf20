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
  }
  return "Unknown error";
}

std::string ScpiErrorAnswer(ScpiError Error) {
  return std::to_string(static_cast<int>(Error)) + ",\"" + ScpiErrorText(Error) + "\"";
}

void ScpiErrorQueue::Push(ScpiError Error) {
  if (Error == ScpiError::None)
    return;
  if (Errors_.size() < Capacity) {
    Errors_.push_back(Error);
    return;
  }
  Errors_.back() = ScpiError::QueueOverflow;
}

ScpiError ScpiErrorQueue::Pop() {
  if (Errors_.empty())
    return ScpiError::None;
  const ScpiError oldest = Errors_.front();
  Errors_.pop_front();
  return oldest;
}
