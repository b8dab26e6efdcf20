#pragma once
// The SCPI error numbers this instrument reports (the standard's negative
// ones and its own positive ones), their texts, and the error queue a client
// reads with SYSTem:ERRor?.

#include <cstddef>
#include <cstdint>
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
  // The instrument's own: the sweep started, but its last steps are above
  // what the output plays.
  SweepBeyondOutput = 301,
};

// The text SYSTem:ERRor? gives for it, e.g. "Undefined header".
const char *ScpiErrorText(ScpiError Error);

// One entry of the queue: its number and its text, which for the
// instrument's own errors says more than the number's text (the limit, say).
struct ScpiErrorEntry {
  ScpiError Code = ScpiError::None;
  std::string Text;
  bool operator==(const ScpiErrorEntry &) const = default;
};

// The entry for an error with its number's text.
ScpiErrorEntry ScpiErrorOf(ScpiError Error);
// A sweep whose steps go above LimitHz: "Sweep beyond output limit; steps
// above 9922 Hz not played".
ScpiErrorEntry SweepBeyondOutputError(int32_t LimitHz);

// The whole answer, e.g. -113,"Undefined header".
std::string ScpiErrorAnswer(const ScpiErrorEntry &Entry);
inline std::string ScpiErrorAnswer(ScpiError Error) { return ScpiErrorAnswer(ScpiErrorOf(Error)); }

// Oldest first. When full, the newest entry becomes -350 "Queue overflow" and
// further errors are lost until the client reads some, as the standard has it.
class ScpiErrorQueue {
public:
  static constexpr std::size_t Capacity = 16;

  void Push(ScpiError Error) { Push(ScpiErrorOf(Error)); }
  void Push(ScpiErrorEntry Entry);
  // The oldest error, taken out; None when the queue is empty.
  ScpiErrorEntry Pop();
  void Clear() { Errors_.clear(); }
  std::size_t Size() const { return Errors_.size(); }

private:
  std::deque<ScpiErrorEntry> Errors_;
};
