// The parser as a table: a line in, the commands it holds out, each written
// as its table header with '?' and its value in the base unit, or as the
// error number.
#include <gtest/gtest.h>

#include "remote/scpi_answer.h"
#include "remote/scpi_error.h"
#include "remote/scpi_parser.h"

namespace {
// Joins the units with " | ", so one string comparison checks their number, their order and their
// content. An empty list gives "", which is what a blank line is expected to parse to.
std::string Described(const std::vector<ScpiParsedUnit> &Units) {
  std::string text;
  for (const ScpiParsedUnit &unit : Units) {
    if (!text.empty())
      text += " | ";
    // A failed unit is written as its number alone. The continue leaves its command, query flag
    // and value unread, so the table demands nothing of what they hold.
    if (unit.Error != ScpiError::None) {
      text += std::to_string(static_cast<int>(unit.Error));
      continue;
    }
    text += ScpiHeaderOf(unit.Command);
    if (unit.Query)
      text += "?";
    // The value is optional and is dereferenced only when present. It carries no suffix any more:
    // "0.5MHZ" shows as 500000 and "1500 ms" as 1.5.
    if (unit.Value)
      text += " " + ScpiNumberText(*unit.Value);
  }
  return text;
}

// Line is a std::string because a case may contain a zero byte. The last case passes the length 6
// for that reason: a plain literal would end after the five characters of "*IDN?".
struct ParserCase {
  std::string Line;
  std::string Parsed;
};

// A failed unit does not stop those after it: "BOGUS;*IDN?" gives -113 and then the query. An
// empty unit before or between others is -102, but a ';' at the end adds nothing. In
// "SOUR:SWE:STAR 100;FREQ 5" the second header is found neither below SOUR:SWE nor from the root,
// hence -113, while the full MEAS header after a MEAS query is found from the root.
const ParserCase Cases[] = {
    // Common commands, any case.
    {"*IDN?", "*IDN?"},
    {"*idn?", "*IDN?"},
    {"*RST;*CLS;*OPC?;*WAI", "*RST | *CLS | *OPC? | *WAI"},
    {"*IDN", "-113"},
    {"*IDN? 5", "-108"},
    // Long and short forms, optional nodes.
    {"SOUR:FREQ 440", "SOURce:FREQuency[:CW] 440"},
    {"source:frequency:cw 440", "SOURce:FREQuency[:CW] 440"},
    {"Sour:Freq:Cw?", "SOURce:FREQuency[:CW]?"},
    {"SOURC:FREQ 440", "-113"},
    {"SOUR:FRE 440", "-113"},
    {"SOUR:VOLT:LEV:IMM:AMPL 0.5", "SOURce:VOLTage[:LEVel][:IMMediate][:AMPLitude] 0.5"},
    {"sour:volt:ampl?", "SOURce:VOLTage[:LEVel][:IMMediate][:AMPLitude]?"},
    {"SYST:ERR?", "SYSTem:ERRor[:NEXT]?"},
    {"system:error:next?", "SYSTem:ERRor[:NEXT]?"},
    {"INIT", "INITiate[:IMMediate]"},
    {"initiate:immediate", "INITiate[:IMMediate]"},
    {"INIT?", "-113"},
    {"MEAS:VOLT:AC", "-113"},
    {"FETC?;FETCH:SWEEP?", "FETCh? | FETCh:SWEep?"},
    {"BOGUS", "-113"},
    // Chains: a header without ':' is first taken below the previous path.
    {"SOUR:VOLT 1;FREQ 440",
     "SOURce:VOLTage[:LEVel][:IMMediate][:AMPLitude] 1 | SOURce:FREQuency[:CW] 440"},
    {"SOUR:SWE:STAR 100;STOP 200;STEP 10;DWEL 1",
     "SOURce:SWEep:STARt 100 | SOURce:SWEep:STOP 200 | SOURce:SWEep:STEP 10 | "
     "SOURce:SWEep:DWELl 1"},
    {"SOUR:FREQ 440;SWE:STAT?", "SOURce:FREQuency[:CW] 440 | SOURce:SWEep:STATe?"},
    {"MEAS:VOLT:AC?;:MEAS:CURR:AC?", "MEASure:VOLTage:AC? | MEASure:CURRent:AC?"},
    {"MEAS:VOLT:AC?;MEAS:CURR:AC?", "MEASure:VOLTage:AC? | MEASure:CURRent:AC?"},
    {"SOUR:SWE:STAR 100;FREQ 5", "SOURce:SWEep:STARt 100 | -113"},
    {"BOGUS;*IDN?", "-113 | *IDN?"},
    {"*IDN?;", "*IDN?"},
    {";*IDN?", "-102 | *IDN?"},
    {"*IDN?;;*IDN?", "*IDN? | -102 | *IDN?"},
    {"", ""},
    {"   ", ""},
    {"*IDN?\r", "*IDN?"},
    {"  SYST:VERS?  ", "SYSTem:VERSion?"},
    // Numbers: decimals, NR3, signs, suffixes.
    {"SOUR:FREQ 2.5E2", "SOURce:FREQuency[:CW] 250"},
    {"SOUR:FREQ .5e+3", "SOURce:FREQuency[:CW] 500"},
    {"SOUR:FREQ +440.", "SOURce:FREQuency[:CW] 440"},
    {"SOUR:FREQ -20", "SOURce:FREQuency[:CW] -20"},
    {"SOUR:FREQ 1kHz", "SOURce:FREQuency[:CW] 1000"},
    {"SOUR:FREQ 1 KHZ", "SOURce:FREQuency[:CW] 1000"},
    {"SOUR:FREQ 0.5MHZ", "SOURce:FREQuency[:CW] 500000"},
    {"SOUR:FREQ 440 HZ", "SOURce:FREQuency[:CW] 440"},
    {"SOUR:VOLT 500 mV", "SOURce:VOLTage[:LEVel][:IMMediate][:AMPLitude] 0.5"},
    {"SOUR:VOLT 250uV", "SOURce:VOLTage[:LEVel][:IMMediate][:AMPLitude] 0.00025"},
    {"SOUR:SWE:DWEL 1500 ms", "SOURce:SWEep:DWELl 1.5"},
    {"SOUR:FREQ 5 V", "-131"},
    {"SOUR:VOLT 1 HZ", "-131"},
    {"SOUR:FREQ 1E", "-131"},
    {"SOUR:FREQ 1.2.3", "-102"},
    {"SOUR:FREQ 1 K HZ", "-102"},
    {"SOUR:FREQ -", "-102"},
    {"SOUR:FREQ 1e999", "-222"},
    {"SOUR:FREQ abc", "-224"},
    {"SOUR:FREQ '440'", "-224"},
    {"SOUR:FREQ \"4;40\"", "-224"},
    {"SOUR:FREQ \"440", "-102"},
    {"SOUR:FREQ", "-109"},
    {"SOUR:FREQ 1,2", "-108"},
    {"SOUR:FREQ ,2", "-102"},
    {"SOUR:FREQ? 440", "-108"},
    {"ABOR 1", "-108"},
    // Malformed headers.
    {"SOUR::FREQ 1", "-102"},
    {"SOUR:FREQ=1", "-102"},
    {"SOUR: FREQ 1", "-102"},
    {"*", "-102"},
    {"?", "-102"},
    // Bytes outside printable ASCII spoil the whole line.
    {"SOUR:FREQ 44\xC3\xA9" "0;*IDN?", "-102"},
    {"*IDN?\x01", "-102"},
    {std::string("*IDN?\0", 6), "-102"},
};

TEST(ScpiParser, TurnsLinesIntoCommandsOrErrorNumbers) {
  // All cases share this one assertion, so the line is printed with a mismatch to tell which case
  // failed.
  for (const ParserCase &c : Cases)
    EXPECT_EQ(Described(ParseScpiLine(c.Line)), c.Parsed) << "line: " << c.Line;
}

TEST(ScpiErrorQueue, GivesTheOldestFirstAndMarksAnOverflowInItsLastEntry) {
  ScpiErrorQueue queue;
  queue.Push(ScpiError::UndefinedHeader);
  // Together with the push above this makes Capacity + 5 errors, five more than fit. The queue
  // must stay at Capacity and keep its oldest entries; the surplus shows only as the overflow mark
  // in the last place.
  for (std::size_t i = 1; i < ScpiErrorQueue::Capacity + 5; ++i)
    queue.Push(ScpiError::SyntaxError);
  ASSERT_EQ(queue.Size(), ScpiErrorQueue::Capacity);
  EXPECT_EQ(queue.Pop().Code, ScpiError::UndefinedHeader);
  // One entry is already popped and the last is the overflow mark, so i runs from 1 to Capacity -
  // 2 and takes out just the syntax errors between them.
  for (std::size_t i = 1; i + 1 < ScpiErrorQueue::Capacity; ++i)
    EXPECT_EQ(queue.Pop().Code, ScpiError::SyntaxError);
  EXPECT_EQ(queue.Pop().Code, ScpiError::QueueOverflow);
  // Popping an empty queue is allowed and gives None, which has an answer text of its own, so a
  // caller needs no check of the size first.
  EXPECT_EQ(queue.Pop().Code, ScpiError::None);
  EXPECT_EQ(ScpiErrorAnswer(ScpiError::None), "0,\"No error\"");
  EXPECT_EQ(ScpiErrorAnswer(ScpiError::TooMuchData), "-223,\"Too much data\"");
  // This error carries a number: the 9922 passed in must turn up in the text, unlike the fixed
  // texts above.
  EXPECT_EQ(ScpiErrorAnswer(SweepBeyondOutputError(9922)),
            "301,\"Sweep beyond output limit; steps above 9922 Hz not played\"");
}
}  // namespace
