/*
 * Checks how settings and typed numbers are turned from text into values. ReadPanelSettings takes
 * a map of "group/key" entries and returns the values to use together with a list of complaints. A
 * missing entry silently gives the default, a refused one gives the default and one complaint.
 * File entries must use a decimal point, while the parsers for typed numbers also take a comma.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "settings/panel_settings.h"

namespace {

// Voltage, Current and Source are the multipliers expected after any fallback, 1 being the
// default. Complaints counts the refused entries, so a bad value that is dropped silently fails
// the case too.
struct Case {
  const char *Name;
  std::map<std::string, std::string> Entries;
  double Voltage, Current, Source;
  std::string Input, Output;
  size_t Complaints;
};

}  // namespace

TEST(PanelSettings, EntriesGiveTheValuesUsedAndEachBadOneFallsBackAlone) {
  const Case cases[] = {
      {"empty file", {}, 1, 1, 1, "", "", 0},
      {"all good",
       {{"calibration/voltage", "2"}, {"calibration/current", "0.95"},
        {"calibration/source", " 1.25 "}, {"devices/input", "tz4_line2.monitor"},
        {"devices/output", "alsa_output.pci-0000_00_1b.0.analog-stereo"}},
       2, 0.95, 1.25, "tz4_line2.monitor", "alsa_output.pci-0000_00_1b.0.analog-stereo", 0},
      {"some missing", {{"calibration/current", "1.5"}}, 1, 1.5, 1, "", "", 0},
      {"text", {{"calibration/voltage", "abc"}, {"calibration/source", "3"}}, 1, 1, 3, "", "", 1},
      {"decimal comma and trailing junk",
       {{"calibration/voltage", "1,5"}, {"calibration/current", "2x"}}, 1, 1, 1, "", "", 2},
      {"zero and negative",
       {{"calibration/voltage", "0"}, {"calibration/current", "-2"}, {"calibration/source", "2"}},
       1, 1, 2, "", "", 2},
      {"nan, infinity, huge, tiny",
       {{"calibration/voltage", "nan"}, {"calibration/current", "inf"},
        {"calibration/source", "1e300"}, {"devices/input", "x"}},
       1, 1, 1, "x", "", 3},
      {"out of band", {{"calibration/voltage", "100.5"}, {"calibration/current", "0.001"}}, 1, 1,
       1, "", "", 2},
      {"empty device is the default, a control character is not a name",
       {{"devices/input", ""}, {"devices/output", std::string("a\nb")}}, 1, 1, 1, "", "", 1},
      {"unknown keys are ignored", {{"other/thing", "1"}, {"calibration/voltage", "0.5"}}, 0.5, 1,
       1, "", "", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const SettingsReading r = ReadPanelSettings(c.Entries);
    // The doubles are compared exactly. That works because the text "0.95" and the literal 0.95
    // parse to the same double.
    EXPECT_EQ(r.Values.Calibration.Voltage, c.Voltage);
    EXPECT_EQ(r.Values.Calibration.Current, c.Current);
    EXPECT_EQ(r.Values.Calibration.Source, c.Source);
    EXPECT_EQ(r.Values.Devices.Input, c.Input);
    EXPECT_EQ(r.Values.Devices.Output, c.Output);
    EXPECT_EQ(r.Complaints.size(), c.Complaints);
  }
}

TEST(PanelSettings, MultipliersReadBackAsWrittenAndTypedValuesTakeAComma) {
  for (double m : {1.0, 2.0, 0.01, 100.0, 1.98383, 0.333333})
    EXPECT_EQ(ParseMultiplier(MultiplierText(m)), m) << MultiplierText(m);
  EXPECT_EQ(MultiplierText(2.0), "2");
  // Six significant digits are kept, not six decimals: 0.0123456789 becomes 0.0123457, its leading
  // zeros not counted.
  EXPECT_EQ(RoundedMultiplier(2.0175438596491229), 2.01754);
  EXPECT_EQ(RoundedMultiplier(0.0123456789), 0.0123457);

  EXPECT_EQ(ParsePositiveNumber("0,38"), 0.38);
  EXPECT_EQ(ParsePositiveNumber(" 12.5 "), 12.5);
  // One comma stands for the decimal point, but a second separator is refused, not taken as digit
  // grouping. "1e999" is refused because it overflows a double.
  for (const char *bad : {"", "0", "-1", "abc", "1,2,3", "1.2,3", "nan", "inf", "1e999"})
    EXPECT_FALSE(ParsePositiveNumber(bad).has_value()) << bad;
}

TEST(PanelSettings, TheChannelPhaseIsAnAngleFromMinusToPlus180) {
  // Both ends belong to the range: 180 and -180 are used as given, while 180.01 falls back to 0
  // and is not clamped to 180. An empty text counts as a bad entry here, unlike an empty device
  // name.
  const struct {
    const char *Text;
    double Degrees;  // what is used
    size_t Complaints;
  } cases[] = {{"-2.5", -2.5, 0}, {" 180 ", 180, 0}, {"-180", -180, 0}, {"180.01", 0, 1},
               {"2,5", 0, 1},     {"nan", 0, 1},     {"", 0, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    const SettingsReading r = ReadPanelSettings({{ChannelPhaseKey, c.Text}});
    EXPECT_EQ(r.Values.ChannelPhaseDegrees, c.Degrees);
    EXPECT_EQ(r.Complaints.size(), c.Complaints);
  }
  EXPECT_EQ(ReadPanelSettings({}).Values.ChannelPhaseDegrees, 0.0);
  // Typed by a person: a sign and a decimal comma are fine.
  EXPECT_EQ(ParseTypedNumber(" -2,5 "), -2.5);
  EXPECT_FALSE(ParseTypedNumber("2,5,1"));
}
