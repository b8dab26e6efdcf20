#pragma once
// The commands the instrument understands, as data: each row a SCPI header
// pattern (upper case letters are the short form, [bracketed] nodes may be
// left out), whether it may be sent as a command, as a query, and the unit of
// its one numeric parameter (none: the command takes no parameter).

#include <span>

enum class ScpiCommand {
  Identify,      // *IDN?
  Reset,         // *RST
  ClearStatus,   // *CLS
  OperationComplete,  // *OPC?
  Wait,          // *WAI
  ErrorNext,
  Version,
  MeasureVoltage,
  MeasureCurrent,
  Fetch,
  Read,
  MeasureFrequency,
  MeasurePhase,
  MeasurePower,
  MeasureImpedance,
  MeasureInductance,
  MeasureCapacitance,
  FetchUncertainty,
  Frequency,
  Amplitude,
  SweepStart,
  SweepStop,
  SweepStep,
  SweepDwell,
  Initiate,
  Abort,
  SweepState,
  FetchSweep,
};

enum class ScpiUnit { NoParameter, Hertz, Volts, Seconds };

struct ScpiCommandRow {
  ScpiCommand Command;
  const char *Header;  // e.g. "SOURce:FREQuency[:CW]" or "*IDN"
  bool AsCommand;      // may be sent without '?'
  bool AsQuery;        // may be sent with '?'
  ScpiUnit Unit;       // of the command form's parameter
};

std::span<const ScpiCommandRow> ScpiCommandTable();
// The row's header, for messages and tests.
const char *ScpiHeaderOf(ScpiCommand Command);
