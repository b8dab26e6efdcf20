#pragma once
// The standard SCPI error numbers this instrument reports, their texts, and
// the error queue a client reads with SYSTem:ERRor?.

#include <cstddef>
#include <deque>
#include <string>

enum class ScpiError : int {
  None = 0,
  SyntaxError = -102,
  ParameterNotAllowed = -108,
  MissingParameter = -109,
  UndefinedHeader = -113,
  InvalidSuffix = -131,
  SettingsConflict = -221,
  DataOutOfRange = -222,
  TooMuchData = -223,
  IllegalParameterValue = -224,
  InitIgnored = -213,
  HardwareError = -240,
  QueueOverflow = -350,
};

// The text SYSTem:ERRor? gives for it, e.g. "Undefined header".
const char *ScpiErrorText(ScpiError Error);
// The whole answer, e.g. -113,"Undefined header".
std::string ScpiErrorAnswer(ScpiError Error);

// Oldest first. When full, the newest entry becomes -350 "Queue overflow" and
// further errors are lost until the client reads some, as the standard has it.
class ScpiErrorQueue {
public:
  static constexpr std::size_t Capacity = 16;

  void Push(ScpiError Error);
  // The oldest error, taken out; None when the queue is empty.
  ScpiError Pop();
  void Clear() { Errors_.clear(); }
  std::size_t Size() const { return Errors_.size(); }

private:
  std::deque<ScpiError> Errors_;
};
