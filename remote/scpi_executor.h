#pragma once
// Runs a client's lines against the instrument, one line after another, and
// keeps that client's error queue. A query for the next buffer's readings
// holds the rest of its line (and the caller's further lines) until the
// reading comes, so answers keep the order of the questions. No Qt: the
// waiting is the instrument's callback.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "remote/remote_instrument.h"
#include "remote/scpi_error.h"
#include "remote/scpi_parser.h"

class ScpiExecutor {
public:
  // LineDone is called once per line run, when the whole line has run, with
  // the answers of its queries joined by ';' (none when it had no query
  // answered). It may come from inside Run or later, from the instrument's
  // delivery of a reading.
  using LineDoneHandler = std::function<void(const std::optional<std::string> &Answer)>;

  ScpiExecutor(RemoteInstrument &Instrument, LineDoneHandler LineDone);
  ~ScpiExecutor();
  ScpiExecutor(const ScpiExecutor &) = delete;
  ScpiExecutor &operator=(const ScpiExecutor &) = delete;

  // Runs one line (without its newline). Not while Waiting().
  void Run(std::string_view Line);
  // A line that was too long to keep: only its error is queued.
  void LineTooLong() { Errors_.Push(ScpiError::TooMuchData); }
  // True while a query waits for the next buffer's readings.
  bool Waiting() const { return Waiting_; }
  // No reading came: the waiting query gets no answer and -240 is queued;
  // the rest of its line runs.
  void GiveUpWaiting();

  const ScpiErrorQueue &Errors() const { return Errors_; }

private:
  struct Delivery;

  void Continue();
  // Runs the unit at Next_; false when it must first wait for a reading.
  bool RunUnit(const ScpiParsedUnit &Unit);
  void Answer(std::string Text) { Answers_.push_back(std::move(Text)); }
  void SetFrequency(double Hertz);
  void SetAmplitude(double Volts);
  void SetSweepValue(ScpiCommand Command, double Value);
  std::optional<std::string> SweepValueText(ScpiCommand Command) const;
  void Initiate();

  RemoteInstrument &Instrument_;
  LineDoneHandler LineDone_;
  ScpiErrorQueue Errors_;

  std::vector<ScpiParsedUnit> Units_;  // of the line being run
  std::size_t Next_ = 0;
  std::vector<std::string> Answers_;
  bool Running_ = false;  // inside Continue
  bool Waiting_ = false;
  std::optional<RemoteReading> NextReading_;
  // Shared with the deliveries the instrument holds, so one that comes after
  // this executor is gone, or for a wait given up, is ignored.
  std::shared_ptr<Delivery> Delivery_;
};
