/*
 * Converts between settings text and checked values. ReadPanelSettings hands each entry to a
 * reader that overwrites the default only when the text parses and otherwise adds a complaint, so
 * one bad entry does not stop the rest. The Parse functions share DecimalNumber and add their own
 * ranges; ParseTypedNumber first allows for a decimal comma, which the file's own numbers may not
 * use.
 */
#include "settings/panel_settings.h"

#include <charconv>
#include <cmath>

#include "settings/echoed_text.h"

namespace {

std::string_view Trimmed(std::string_view Text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!Text.empty() && blank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && blank(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

// The whole text as a finite decimal number, nothing else around it.
std::optional<double> DecimalNumber(std::string_view Text) {
  Text = Trimmed(Text);
  // std::from_chars takes no leading plus, so "+2" is refused.
  if (Text.empty() || Text.front() == '+')
    return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(Text.data(), Text.data() + Text.size(), value, std::chars_format::general);
  // The end check refuses trailing text such as "1.5x", and the finite check is needed because
  // from_chars also reads "inf" and "nan".
  if (error != std::errc() || end != Text.data() + Text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A name given to the sound path: printable, one line, of a sane length.
bool PlausibleDeviceName(const std::string &Name) {
  if (Name.size() > 512)
    return false;
  // The unsigned type matters: as negative chars, the bytes of a UTF-8 name from 0x80 up would
  // fall below 0x20 and be refused.
  for (unsigned char c : Name)
    if (c < 0x20 || c == 0x7f)
      return false;
  return true;
}

// Value is left untouched on failure, so the "using 1" in the complaint holds only if the caller
// passes it in as 1.
void ReadMultiplier(const std::map<std::string, std::string> &Entries, const char *Key,
                    double &Value, std::vector<std::string> &Complaints) {
  const auto entry = Entries.find(Key);
  if (entry == Entries.end())
    return;
  if (const std::optional<double> parsed = ParseMultiplier(entry->second)) {
    Value = *parsed;
    return;
  }
  // The value is echoed short and on one line: the file may hold anything.
  Complaints.push_back(std::string(Key) + " = \"" + EchoedText(entry->second) +
                       "\" is not a multiplier from 0.01 to 100; using 1");
}

void ReadChannelPhase(const std::map<std::string, std::string> &Entries, double &Value,
                      std::vector<std::string> &Complaints) {
  const auto entry = Entries.find(ChannelPhaseKey);
  if (entry == Entries.end())
    return;
  if (const std::optional<double> parsed = ParseChannelPhase(entry->second)) {
    Value = *parsed;
    return;
  }
  Complaints.push_back(std::string(ChannelPhaseKey) + " = \"" + entry->second +
                       "\" is not an angle from -180 to 180; using 0");
}

void ReadDevice(const std::map<std::string, std::string> &Entries, const char *Key,
                std::string &Value, std::vector<std::string> &Complaints) {
  const auto entry = Entries.find(Key);
  if (entry == Entries.end())
    return;
  const std::string name(Trimmed(entry->second));
  if (PlausibleDeviceName(name)) {
    Value = name;
    return;
  }
  Complaints.push_back(std::string(Key) + " is not a device name; using the default device");
}

}  // namespace

// Both ends of the band are accepted.
bool AcceptableMultiplier(double Multiplier) {
  return std::isfinite(Multiplier) && Multiplier >= SmallestMultiplier &&
         Multiplier <= LargestMultiplier;
}

std::optional<double> ParseMultiplier(std::string_view Text) {
  const std::optional<double> value = DecimalNumber(Text);
  if (!value || !AcceptableMultiplier(*value))
    return std::nullopt;
  return value;
}

std::string MultiplierText(double Multiplier) {
  char text[64];
  // std::to_chars writes no terminating zero, so the string is built from the range up to the
  // returned end. It ignores the locale and writes a point, which ParseMultiplier can read back.
  const auto end = std::to_chars(text, text + sizeof text, Multiplier).ptr;
  return std::string(text, end);
}

double RoundedMultiplier(double Multiplier) {
  // Zero and negative values have no usable logarithm and are returned as they are, like infinity
  // and NaN.
  if (!std::isfinite(Multiplier) || Multiplier <= 0)
    return Multiplier;
  // The scale moves six digits before the point: 1.983827 has exponent 0, so it is multiplied by
  // 1e5, rounded to 198383 and divided back to 1.98383. For 0.0123456789 the exponent is -2 and
  // the scale 1e7.
  const double scale = std::pow(10.0, 5 - static_cast<int>(std::floor(std::log10(Multiplier))));
  return std::round(Multiplier * scale) / scale;
}

std::optional<double> ParseChannelPhase(std::string_view Text) {
  const std::optional<double> value = DecimalNumber(Text);
  if (!value || *value < -180.0 || *value > 180.0)
    return std::nullopt;
  return value;
}

std::optional<double> ParsePositiveNumber(std::string_view Text) {
  const std::optional<double> value = ParseTypedNumber(Text);
  if (!value || !(*value > 0))
    return std::nullopt;
  return value;
}

std::optional<double> ParseTypedNumber(std::string_view Text) {
  // "1,234" is read as 1.234. With a point present or a second comma, as in "1,234.5" or "1,2,3",
  // nothing is replaced and DecimalNumber refuses the text.
  std::string text(Trimmed(Text));
  // Czech writes a decimal comma; one of them is read as the point.
  if (const auto comma = text.find(','); comma != std::string::npos && text.find('.') == std::string::npos &&
                                         text.find(',', comma + 1) == std::string::npos)
    text[comma] = '.';
  return DecimalNumber(text);
}

SettingsReading ReadPanelSettings(const std::map<std::string, std::string> &Entries) {
  SettingsReading reading;
  // The readers write through this reference straight into the result, and complaints come in the
  // order of the calls below.
  PanelSettings &v = reading.Values;
  ReadMultiplier(Entries, VoltageCalibrationKey, v.Calibration.Voltage, reading.Complaints);
  ReadMultiplier(Entries, CurrentCalibrationKey, v.Calibration.Current, reading.Complaints);
  ReadMultiplier(Entries, SourceCalibrationKey, v.Calibration.Source, reading.Complaints);
  ReadChannelPhase(Entries, v.ChannelPhaseDegrees, reading.Complaints);
  ReadDevice(Entries, InputDeviceKey, v.Devices.Input, reading.Complaints);
  ReadDevice(Entries, OutputDeviceKey, v.Devices.Output, reading.Complaints);
  return reading;
}
