#include "app/accessibility/instrument_reading.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "generator/amplitude_readout.h"
#include "generator/frequency_readout.h"
#include "measure/readout_text.h"
#include "meters/meter_ranges.h"

namespace {

// The full scale of each range as the meter's face reads it, one row per
// range of meters/meter_ranges (same order).
struct RangeName {
  double FullScale;  // in the unit of the reading: mA for the ammeter, V otherwise
  const char *Text;
};
constexpr RangeName CurrentRangeNames[] = {
    {10, "rozsah 10 mA"}, {30, "rozsah 30 mA"}, {300, "rozsah 0,3 A"}, {1000, "rozsah 1 A"},
    {3000, "rozsah 3 A"}, {10000, "rozsah 10 A"}, {30000, "rozsah 30 A"},
};
constexpr RangeName VoltageRangeNames[] = {
    {0.3, "rozsah 0,3 V"}, {1, "rozsah 1 V"}, {3, "rozsah 3 V"}, {10, "rozsah 10 V"}, {30, "rozsah 30 V"},
};

// The number a read-out text starts with; the texts always use a decimal point.
double LeadingNumber(const std::string &Text) {
  const size_t start = Text.find_first_not_of(' ');
  double value = 0;
  if (start != std::string::npos)
    std::from_chars(Text.data() + start, Text.data() + Text.size(), value);
  return value;
}

InstrumentReading Reading(InstrumentMode Mode, std::string Text) {
  InstrumentReading r;
  if (Mode == InstrumentMode::Hidden)
    return r;
  r.Shown = true;
  r.Value = LeadingNumber(Text);
  r.Text = std::move(Text);
  return r;
}

// A needle meter also names the range its scale shows for Value.
void AddRange(InstrumentReading &Reading, InstrumentMode Mode,
              std::span<const MeterRange> Ranges, std::span<const RangeName> Names, double Value) {
  if (Mode != InstrumentMode::Needle)
    return;
  const size_t range = static_cast<size_t>(PickRange(Ranges, Value));
  const RangeName &name = Names[std::min(range, Names.size() - 1)];
  Reading.Description = name.Text;
  Reading.FullScale = name.FullScale;
}

}  // namespace

std::string SpokenReading(const InstrumentReading &Reading) {
  return Reading.Description.empty() ? Reading.Text : Reading.Text + ", " + Reading.Description;
}

InstrumentReading AmmeterReading(InstrumentMode Mode, double CurrentValue) {
  InstrumentReading r = Reading(Mode, CurrentReadout(CurrentValue));
  AddRange(r, Mode, CurrentRanges, CurrentRangeNames, CurrentValue);
  return r;
}

InstrumentReading VoltmeterReading(InstrumentMode Mode, double VoltageValue) {
  InstrumentReading r = Reading(Mode, VoltageReadout(VoltageValue));
  AddRange(r, Mode, VoltageRanges, VoltageRangeNames, VoltageValue);
  return r;
}

InstrumentReading SourceReading(InstrumentMode Mode, int32_t Amplitude, int32_t ToneFrequency,
                                double SourceMultiplier) {
  // The amplitude is always the slider's position times 100.
  std::string text = AmplitudeReadoutFor(Amplitude / 100, SourceMultiplier).VoltageText;
  if (Mode == InstrumentMode::DigitalWithFrequency)
    text += ", " + FrequencyReadoutFor(ToneFrequency).PanelText;
  InstrumentReading r = Reading(Mode, std::move(text));
  AddRange(r, Mode, VoltageRanges, VoltageRangeNames, SourceVoltage(Amplitude, SourceMultiplier));
  return r;
}
