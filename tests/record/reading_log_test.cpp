/*
 * Checks how one log row turns into text fields, with the nine columns of the fundamental filled,
 * partly empty or all empty.
 */
#include <gtest/gtest.h>

#include "record/reading_log.h"

TEST(ReadingLog, TheFundamentalsColumnsFollowTheMetersAndStayEmptyWithoutAReading) {
  const std::vector<std::string> header = ReadingLogHeader();
  ASSERT_EQ(header.size(), 16u);
  EXPECT_EQ(header[5], "snížená úroveň vstupu [0/1]");
  EXPECT_EQ(header[6], "frekvence vstupu [Hz]");
  EXPECT_EQ(header[14], "X [Ω]");
  EXPECT_EQ(header[15], "náhradní vstup");

  // In the first case 0.2 V over 0.004 A is 50 Ω. At -60° the cosine is 0.5, so the power is
  // 0.0004, R is 25 and X is -43.3013.
  const struct {
    const char *Name;
    std::optional<PhasorReading> Fundamental;
    std::vector<std::string> Fields;  // the fundamental's nine
  } cases[] = {
      {"capacitive",
       PhasorReading{1000.25, MeasuredValue{0.2}, MeasuredValue{0.004}, MeasuredValue{-60.0}},
       {"1000.250", "0.200000", "0.0040000", "-60.00", "0.000400000", "0.5000", "50.0000",
        "25.0000", "-43.3013"}},
      {"no current: no impedance",
       PhasorReading{50, MeasuredValue{0.2}, std::nullopt, std::nullopt},
       {"50.000", "0.200000", "", "", "", "", "", "", ""}},
      {"silence", std::nullopt, {"", "", "", "", "", "", "", "", ""}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ReadingLogRow row;
    row.Fundamental = c.Fundamental;
    const std::vector<std::string> fields = ReadingLogFields(row);
    // Missing readings give empty fields, not fewer, so the columns stay in line; fields 6 to 14
    // are compared below.
    ASSERT_EQ(fields.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 6, fields.begin() + 15), c.Fields);
  }
}
