// Which changes of a reading are news to a listener: the flicker of the last
// digit between neighbours is not, a larger step, a new unit or range is.

#include <gtest/gtest.h>

#include "app/accessibility/reading_change.h"

TEST(ReadingChange, OnlyMoreThanOneCountOrNewWordsAreNews) {
  struct Case {
    const char *Before, *After;
    bool Meaningful;
  };
  const Case cases[] = {
      {"127.0 mA", "127.0 mA", false},
      {"127.0 mA", "127.1 mA", false},  // the flicker of a steady tone
      {"127.1 mA", "127.0 mA", false},
      {"127.0 mA", "127.2 mA", true},
      {"0.19 V", "0.20 V", false},
      {"0.19 V", "0.21 V", true},
      {"9.9 mA", "10.0 mA", false},  // one count across a carry
      {"99.9 mA", "100.1 mA", true},
      {"0.19 V", "0.19 mV", true},  // a new unit
      {"0.29 V, rozsah 0,3 V", "0.30 V, rozsah 0,3 V", false},
      {"0.30 V, rozsah 0,3 V", "0.31 V, rozsah 1 V", true},  // a new range
      {"2.9 mA, rozsah 10 mA", "3.0 mA, rozsah 10 mA", false},
      {"0.10 V, 50 Hz", "0.10 V, 51 Hz", false},
      {"0.10 V, 50 Hz", "0.10 V, 52 Hz", true},
      {"0.10 V", "0.10 V, 50 Hz", true},  // the frequency came into view
      {" 0.10 V", "0.10 V", false},       // padding is no change
      {"", "0.10 V", true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsMeaningfulChange(c.Before, c.After), c.Meaningful) << c.Before << " -> " << c.After;
}
