#include <gtest/gtest.h>

#include "record/reading_log.h"

TEST(ReadingLog, HeaderNamesEveryValueWithItsUncertaintyBeforeTheInputUsedInstead) {
  const std::vector<std::string> header = ReadingLogHeader();
  const std::vector<std::string> fundamental(header.begin() + 6, header.end());
  EXPECT_EQ(header[4], "amplituda generátoru [V]");
  EXPECT_EQ(header[5], "snížená úroveň vstupu [0/1]");
  EXPECT_EQ(fundamental,
            (std::vector<std::string>{"frekvence vstupu [Hz]", "U1 [V]", "u(U1) [V]", "I1 [A]",
                                      "u(I1) [A]", "fáze φ [°]", "u(φ) [°]", "činný výkon P [W]",
                                      "účiník cos φ", "|Z| [Ω]", "u(|Z|) [Ω]", "R [Ω]", "X [Ω]",
                                      "L [H]", "C [F]", "náhradní vstup"}));
}

// Every value there is no reading of is an empty cell, the derived ones
// too: without a current there is no power, not a power of 0 W.
TEST(ReadingLog, TheFundamentalsColumnsStayEmptyWhereThereIsNoReading) {
  const struct {
    const char *Name;
    std::optional<PhasorReading> Fundamental;
    std::vector<std::string> Fields;  // from "frekvence vstupu [Hz]" to "C [F]"
  } cases[] = {
      {"capacitive",
       PhasorReading{1000.25, MeasuredValue{0.2, 1e-4}, MeasuredValue{0.004, 2e-6},
                     MeasuredValue{-60.0, 0.05}},
       {"1000.250", "0.200000", "0.000100", "0.0040000", "0.0000020", "-60.00", "0.05",
        "0.000400000", "0.5000", "50.0000", "0.0354", "25.0000", "-43.3013", "", "3.67461e-06"}},
      {"inductive",
       PhasorReading{50, MeasuredValue{1.0, 2e-4}, MeasuredValue{0.01, 3e-6},
                     MeasuredValue{60.0, 0.01}},
       {"50.000", "1.000000", "0.000200", "0.0100000", "0.0000030", "60.00", "0.01",
        "0.005000000", "0.5000", "100.0000", "0.0361", "50.0000", "86.6025", "2.75664e-01", ""}},
      {"no current",
       PhasorReading{50, MeasuredValue{0.2, 1e-4}, std::nullopt, std::nullopt},
       {"50.000", "0.200000", "0.000100", "", "", "", "", "", "", "", "", "", "", "", ""}},
      {"silence", std::nullopt, std::vector<std::string>(15)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadingLogRow row;
    row.FrequencyHz = 1000;
    row.AmplitudeVolts = 0.3340909;
    row.Fundamental = c.Fundamental;
    row.InputInstead = "USB";
    const std::vector<std::string> fields = ReadingLogFields(row);
    ASSERT_EQ(fields.size(), ReadingLogHeader().size());
    EXPECT_EQ(fields[4], "0.334091") << "the output voltage unrounded";
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 6, fields.end() - 1), c.Fields);
    EXPECT_EQ(fields.back(), "USB");
  }
}
