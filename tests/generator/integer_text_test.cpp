/*
 * Checks which texts are read as a 32-bit integer and how the message for a refused text is
 * worded.
 */
#include <gtest/gtest.h>

#include "generator/integer_text.h"

TEST(IntegerFromText, AcceptsSignedDecimalAndDollarHexWithin32BitsAfterLeadingBlanks) {
  struct Case { const char *Text; std::optional<int32_t> Value; };
  // Hex is read as a magnitude, not as a bit pattern: $80000000 is 2^31, one above INT32_MAX, and
  // is refused. The negative range reaches one further, so -2147483648 passes. Blanks may lead but
  // not trail, and 1F needs its dollar sign.
  const Case cases[] = {
      {"100", 100},          {"-5", -5},       {"+7", 7},
      {"007", 7},            {"$1F", 31},      {"-$10", -16},
      {"$7FFFFFFF", INT32_MAX},                {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},            {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},             {"99999999999999999999", std::nullopt},
      {"", std::nullopt},    {"-", std::nullopt}, {"$", std::nullopt},
      {"abc", std::nullopt}, {"1.5", std::nullopt}, {"1e3", std::nullopt},
      {" 1", 1},             {"  -2", -2},     {"1 ", std::nullopt},  {"--1", std::nullopt},
      {"1F", std::nullopt},  {"$G", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IntegerFromText(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(IntegerFromText, MessageNamesTheText) {
  EXPECT_EQ(NotAnIntegerMessage("abc"), "'abc' is not a valid integer value");
}
