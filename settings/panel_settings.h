#pragma once
// What the program keeps between runs: one calibration multiplier per
// instrument and the sound devices the user chose. Read from the settings
// file's entries as plain text; a bad entry falls back to its default and is
// named in a complaint, and the other entries are used all the same.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Multipliers on top of the designed factors; 1 is the design itself.
struct CalibrationMultipliers {
  double Voltage = 1.0;
  double Current = 1.0;
  double Source = 1.0;
};

// Devices as the sound path names them; empty follows the system's default.
struct DeviceChoice {
  std::string Input;
  std::string Output;
};

struct PanelSettings {
  CalibrationMultipliers Calibration;
  // The card's phase between its voltage and current channels, in degrees,
  // taken off every measured angle; 0 is none.
  double ChannelPhaseDegrees = 0.0;
  DeviceChoice Devices;
};

// Keys of the settings file, "group/key".
inline constexpr const char *VoltageCalibrationKey = "calibration/voltage";
inline constexpr const char *CurrentCalibrationKey = "calibration/current";
inline constexpr const char *SourceCalibrationKey = "calibration/source";
inline constexpr const char *ChannelPhaseKey = "calibration/channel_phase";
inline constexpr const char *InputDeviceKey = "devices/input";
inline constexpr const char *OutputDeviceKey = "devices/output";

// A multiplier corrects a card's sensitivity; line inputs and outputs differ
// by a few times, never by orders of magnitude. Anything outside this band
// is a typing error or a damaged file.
inline constexpr double SmallestMultiplier = 0.01;
inline constexpr double LargestMultiplier = 100.0;

struct SettingsReading {
  PanelSettings Values;
  // One line per entry that was not used, saying which and why.
  std::vector<std::string> Complaints;
};

// Entries missing from the map keep their defaults without a complaint.
SettingsReading ReadPanelSettings(const std::map<std::string, std::string> &Entries);

// A multiplier as the file holds it: a decimal number with a point, within
// the band above. Blanks around it are allowed.
std::optional<double> ParseMultiplier(std::string_view Text);
bool AcceptableMultiplier(double Multiplier);
// The shortest text that reads back as the same double ("2", "1.0435").
std::string MultiplierText(double Multiplier);
// A computed multiplier to six significant digits, far finer than any
// reading shows, so that the file stays readable ("1.98383").
double RoundedMultiplier(double Multiplier);

// A channel phase as the file holds it: degrees with a decimal point, from
// −180 to 180 (a current probe connected the wrong way round is 180°).
std::optional<double> ParseChannelPhase(std::string_view Text);

// A finite number typed by a person: a decimal point or a decimal comma,
// blanks around it allowed ("-2,5").
std::optional<double> ParseTypedNumber(std::string_view Text);

// A positive finite number typed by a person: a decimal point or a decimal
// comma, blanks around it allowed ("0,38", " 12.5 ").
std::optional<double> ParsePositiveNumber(std::string_view Text);
