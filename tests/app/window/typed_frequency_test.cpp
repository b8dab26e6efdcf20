// The generator frequency typed into its box: Enter plays a whole number the
// output plays, the slider follows as far as it reaches, and anything else is
// refused beside the box with nothing changed.
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "tests/support/form_fixture.h"

namespace {
// Types Text into Box as the user does, then Enter.
void TypeAndEnter(TEdit *Box, const QString &Text) {
  Box->setFocus();
  Box->selectAll();
  Box->insert(Text);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(Box, &press);
}
}  // namespace

TEST(TypedFrequency, EnterPlaysAWholeNumberWithinTheOutputAndRefusesTheRest) {
  FormFixture f;
  TForm1 &w = *f.Form;
  // The fake output runs at 22050 frames a second: it plays up to 9922 Hz.
  const QString notWhole = QStringLiteral("zadejte celé číslo od 10 do 9922 Hz");
  const QString outOfRange = QStringLiteral("mimo rozsah od 10 do 9922 Hz");
  struct Case {
    const char *Typed;
    int32_t Plays;   // what plays afterwards
    int32_t Slider;  // where the slider rests afterwards
    QString Refusal;
  };
  const Case cases[] = {
      {"440", 440, 440, {}},
      {"5000", 5000, 999, {}},  // beyond the slider: it rests at its end
      {"9", 5000, 999, outOfRange},
      {"9923", 5000, 999, outOfRange},
      {"abc", 5000, 999, notWhole},
      {"12.5", 5000, 999, notWhole},
      {"", 5000, 999, notWhole},
      {" 9922 ", 9922, 999, {}},
      {"10", 10, 20, {}},  // below the slider: it rests at its start
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Typed);
    TypeAndEnter(w.FrequencyEntry, QString::fromLatin1(c.Typed));
    const QString plays = QString::number(c.Plays);
    EXPECT_EQ(w.ToneFrequency, c.Plays);
    EXPECT_EQ(w.TrackBar2->Position(), c.Slider);
    EXPECT_EQ(w.Panel5->Caption(), plays + " Hz");
    EXPECT_EQ(w.Panel18->Caption(), "frekvence [" + plays + "Hz]");
    EXPECT_EQ(w.FrequencyEntry->toolTip(), c.Refusal);
    EXPECT_EQ(w.FrequencyEntry->styleSheet().isEmpty(), c.Refusal.isEmpty());
    // A refused text stays to be corrected; an accepted one shows what plays.
    EXPECT_EQ(w.FrequencyEntry->Text(), c.Refusal.isEmpty() ? plays : QString::fromLatin1(c.Typed));
  }
  EXPECT_TRUE(f.Errors.empty());

  // Moved by the slider, the box shows what plays.
  w.TrackBar2->SetPosition(123);
  EXPECT_EQ(w.FrequencyEntry->Text(), "123");
}
