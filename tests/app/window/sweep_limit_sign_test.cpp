// The sign beside the sweep row that the sweep goes beyond what the output
// plays: shown with the row, gone with a sweep within the output's limit.
#include <gtest/gtest.h>

#include "tests/support/form_fixture.h"

TEST(SweepLimitSign, ShowsBesideTheRowWhileTheLastSweepGoesBeyondTheOutput) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.automat1Click(nullptr);
  EXPECT_TRUE(w.SweepLimitSign->isHidden());

  w.Edit206->SetText("9000");
  w.Edit216->SetText("10000");
  w.Button203Click(nullptr);
  ASSERT_EQ(f.S().SweepRunning, 1);
  EXPECT_FALSE(w.SweepLimitSign->isHidden());
  EXPECT_EQ(w.SweepLimitSign->Caption(), QStringLiteral("nad 9922 Hz výstup nehraje"));
  // Beside the row, not over it.
  EXPECT_LE(w.SweepLimitSign->geometry().bottom(), w.Panel215->geometry().top());

  // Another source mode hides the row and its sign; back, both show.
  w.digitlnvoltmetrstejnosmrnhozdroje2Click(nullptr);
  EXPECT_TRUE(w.SweepLimitSign->isHidden());
  w.automat1Click(nullptr);
  EXPECT_FALSE(w.SweepLimitSign->isHidden());

  w.Button203Click(nullptr);  // stop
  w.Edit216->SetText("9500");
  w.Button203Click(nullptr);
  EXPECT_TRUE(w.SweepLimitSign->isHidden());
  EXPECT_TRUE(f.Errors.empty());
}
