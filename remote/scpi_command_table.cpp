/*
 * Keeps the command rows in one compile-time array and offers two ways into it. ScpiCommandTable
 * hands out a view of the whole array, while ScpiHeaderOf searches the same rows from a command
 * back to its header pattern. The data is constant with static storage, so the span and the
 * returned pointers stay valid throughout the run.
 */
#include "remote/scpi_command_table.h"

#include <array>

namespace {
using C = ScpiCommand;
using U = ScpiUnit;
constexpr bool Yes = true, No = false;

// The array's length is deduced, so a new row needs no count changed. Rows with a unit allow both
// forms, and ScpiExecutor dereferences the parsed value for the command form of exactly these; a
// change of unit here must be matched in its switch.
constexpr std::array Rows{
    ScpiCommandRow{C::Identify, "*IDN", No, Yes, U::NoParameter},
    ScpiCommandRow{C::Reset, "*RST", Yes, No, U::NoParameter},
    ScpiCommandRow{C::ClearStatus, "*CLS", Yes, No, U::NoParameter},
    ScpiCommandRow{C::OperationComplete, "*OPC", No, Yes, U::NoParameter},
    ScpiCommandRow{C::Wait, "*WAI", Yes, No, U::NoParameter},
    ScpiCommandRow{C::ErrorNext, "SYSTem:ERRor[:NEXT]", No, Yes, U::NoParameter},
    ScpiCommandRow{C::Version, "SYSTem:VERSion", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasureVoltage, "MEASure:VOLTage:AC", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasureCurrent, "MEASure:CURRent:AC", No, Yes, U::NoParameter},
    ScpiCommandRow{C::Fetch, "FETCh", No, Yes, U::NoParameter},
    ScpiCommandRow{C::Read, "READ", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasureFrequency, "MEASure:FREQuency", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasurePhase, "MEASure:PHASe", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasurePower, "MEASure:POWer:AC", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasureImpedance, "MEASure:IMPedance", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasureInductance, "MEASure:INDuctance", No, Yes, U::NoParameter},
    ScpiCommandRow{C::MeasureCapacitance, "MEASure:CAPacitance", No, Yes, U::NoParameter},
    ScpiCommandRow{C::FetchUncertainty, "FETCh:UNCertainty", No, Yes, U::NoParameter},
    ScpiCommandRow{C::Frequency, "SOURce:FREQuency[:CW]", Yes, Yes, U::Hertz},
    ScpiCommandRow{C::Amplitude, "SOURce:VOLTage[:LEVel][:IMMediate][:AMPLitude]", Yes, Yes,
                   U::Volts},
    ScpiCommandRow{C::SweepStart, "SOURce:SWEep:STARt", Yes, Yes, U::Hertz},
    ScpiCommandRow{C::SweepStop, "SOURce:SWEep:STOP", Yes, Yes, U::Hertz},
    ScpiCommandRow{C::SweepStep, "SOURce:SWEep:STEP", Yes, Yes, U::Hertz},
    ScpiCommandRow{C::SweepDwell, "SOURce:SWEep:DWELl", Yes, Yes, U::Seconds},
    ScpiCommandRow{C::Initiate, "INITiate[:IMMediate]", Yes, No, U::NoParameter},
    ScpiCommandRow{C::Abort, "ABORt", Yes, No, U::NoParameter},
    ScpiCommandRow{C::SweepState, "SOURce:SWEep:STATe", No, Yes, U::NoParameter},
    ScpiCommandRow{C::FetchSweep, "FETCh:SWEep", No, Yes, U::NoParameter},
};
}  // namespace

std::span<const ScpiCommandRow> ScpiCommandTable() { return Rows; }

const char *ScpiHeaderOf(ScpiCommand Command) {
  for (const ScpiCommandRow &row : Rows)
    if (row.Command == Command)
      return row.Header;
  // Every enumerator has a row now, so this is reached only by one added without a row or by a
  // value cast from outside the enum.
  return "";
}
