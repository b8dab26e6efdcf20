// The window as a user first sees it: every control where it was designed,
// with its caption and visibility.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <map>

#include "tests/support/form_fixture.h"

namespace {

// Builds padding by its count, because a run of 130 blanks in a literal could not be checked by
// eye.
QString Blanks(int Count) { return QString(Count, QLatin1Char(' ')); }


}  // namespace

// geometry() counts from the parent widget, so rows with the same position, such as Panel12 and
// Panel13 at {7, 5}, need not meet in the window.
TEST(Layout, ControlsStandWhereDesignedWithTheirCaptions) {
  FormFixture f;
  TForm1 &w = *f.Form;
  struct Row {
    const char *Name;
    QWidget *Widget;
    QRect Geometry;
    QString Caption;  // panels only
    bool Visible;
  };
  const QString panel18Caption = QStringLiteral("frekvence [ 50Hz]") + Blanks(17);
  // The picture bands overlap by design: Image1 covers the rows 0 to 164 and Image3 begins at 164.
  // A change to one height therefore has to be checked against the next band's top.
  const Row rows[] = {
      {"Image1", w.Image1, {-4, 0, 800, 165}, {}, true},
      {"Image3", w.Image3, {-4, 164, 800, 165}, {}, true},
      {"Image2", w.Image2, {-4, 328, 800, 169}, {}, true},
      {"Image4", w.Image4, {0, 502, 800, 10}, {}, true},
      {"Image5", w.Image5, {0, 504, 800, 20}, {}, true},
      {"Panel8", w.Panel8, {342, 10, 100, 69}, {}, true},
      {"Panel11", w.Panel11, {7, 5, 86, 40}, "mA", true},
      {"Panel15", w.Panel15, {9, 48, 83, 14}, QStringLiteral("ampérmetr"), true},
      {"Panel9", w.Panel9, {342, 174, 100, 69}, {}, true},
      {"Panel12", w.Panel12, {7, 5, 86, 43}, "V", true},
      {"Panel16", w.Panel16, {9, 48, 83, 14}, "voltmetr", true},
      {"Panel1", w.Panel1, {348, 338, 100, 69}, {}, true},
      {"Panel13", w.Panel13, {7, 5, 86, 43}, "V", true},
      {"Panel17", w.Panel17, {9, 48, 83, 14}, QStringLiteral("střídavý zdroj"), true},
      {"Panel3", w.Panel3, {200, 9, 400, 120}, "123 mA", false},
      {"Panel2", w.Panel2, {200, 173, 400, 120}, "3.28 V", false},
      // The generator's voltage read-outs say from the start what it plays.
      {"Panel6", w.Panel6, {0, 337, 398, 120}, "0.10 V", false},
      {"Panel5", w.Panel5, {398, 337, 398, 120}, " 50 Hz", false},
      {"Panel10", w.Panel10, {208, 337, 398, 120}, "0.10 V", false},
      {"Panel14", w.Panel14, {0, 506, 65, 35}, "amplituda", true},
      {"TrackBar1", w.TrackBar1, {64, 507, 305, 30}, {}, true},
      {"Panel18", w.Panel18, {368, 506, 121, 35}, panel18Caption, true},
      {"TrackBar2", w.TrackBar2, {488, 507, 313, 30}, {}, true},
      {"Edit2", w.Edit2, {56, 550, 149, 19}, {}, true},
      {"Panel215", w.Panel215, {0, 472, 800, 30}, {}, false},
      {"Button203", w.Button203, {712, 5, 35, 21}, {}, true},
      {"Button204", w.Button204, {752, 5, 35, 21}, {}, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Widget->geometry(), row.Geometry);
    // This tells the widget's own setting and not whether it can be seen: Button203 and Button204
    // count as visible although Panel215 starts hidden.
    EXPECT_EQ(!row.Widget->isHidden(), row.Visible);
    // The {} in a row is a null string and skips the comparison, whereas an empty but non-null
    // caption would be compared. The cast leaves out the widgets that are no TPanel.
    if (auto *panel = qobject_cast<TPanel *>(row.Widget); panel && !row.Caption.isNull())
      EXPECT_EQ(panel->Caption(), row.Caption);
  }
  EXPECT_EQ(w.Panel7->Caption(),
            Blanks(130) + QStringLiteral("REGULACE AMPLITUDY     GENERÁTORU   HARMONICKÉHO    NAPĚTÍ") +
                Blanks(4));
  EXPECT_EQ(w.Edit2->Text(), QStringLiteral(" nastavení amplitudy"));
  EXPECT_EQ(w.Edit224->Text(), QStringLiteral("krok změny frekvence") + Blanks(43) + "Hz" + Blanks(42));
  EXPECT_EQ(w.Edit225->Text(), QStringLiteral("od frekvence") + Blanks(18) + "Hz");
  EXPECT_EQ(w.Edit227->Text(), QStringLiteral("do frekvence") + Blanks(16) + "Hz");
  EXPECT_EQ(w.Edit229->Text(), QStringLiteral("prodleva mezi kroky") + Blanks(11) + "sec");
  EXPECT_EQ(w.Edit206->Text(), "100");
  EXPECT_EQ(w.Edit216->Text(), "200");
  EXPECT_EQ(w.Edit222->Text(), "1");
  EXPECT_EQ(w.Edit223->Text(), "10");
  // The text shown at the start equals none of the three items: it has seven blanks before the
  // word and one after it, while item 0 has three before and none after. The box is not editable,
  // so a user cannot type it back.
  EXPECT_EQ(w.ComboBox212->Text(), QStringLiteral("       ručně "));
  EXPECT_FALSE(w.ComboBox212->isEditable());
  ASSERT_EQ(w.ComboBox212->count(), 3);
  EXPECT_EQ(w.ComboBox212->itemText(0), QStringLiteral("   ručně"));
  EXPECT_EQ(w.ComboBox212->itemText(1), QStringLiteral("automaticky"));
  EXPECT_EQ(w.ComboBox212->itemText(2), QString());
  EXPECT_EQ(w.Button203->Caption(), "start");
  EXPECT_EQ(w.Button204->Caption(), QStringLiteral("zrušit"));
}

// The positions belong with other first values and have to change along with them: 50 is also the
// first ToneFrequency and the " 50 Hz" of Panel5, and 30 stands beside a first Amplitude of 3000.
TEST(Layout, SlidersHaveTheirDesignedRangesAndPositions) {
  FormFixture f;
  EXPECT_EQ(f.Form->TrackBar1->minimum(), 0);
  EXPECT_EQ(f.Form->TrackBar1->maximum(), 327);
  EXPECT_EQ(f.Form->TrackBar1->Position(), 30);
  EXPECT_EQ(f.Form->TrackBar2->minimum(), 20);
  EXPECT_EQ(f.Form->TrackBar2->maximum(), 999);
  EXPECT_EQ(f.Form->TrackBar2->Position(), 50);
}

TEST(Layout, ReadoutsAreStackedAboveTheCaptionBoxes) {
  FormFixture f;
  TForm1 &w = *f.Form;
  const QObjectList &order = w.centralWidget()->children();
  // The rank is the place among the central widget's direct children. indexOf gives -1 for a
  // widget with another parent, so only direct children can be compared this way.
  const auto rank = [&](QWidget *Widget) { return order.indexOf(Widget); };
  // Children later in the list are drawn on top.
  EXPECT_LT(rank(w.Image2), rank(w.Panel14));
  // The order matters because the areas meet. Panel3 spans 200 to 599 across and 9 to 128 down,
  // which takes in all of Panel8 (342 to 441, 10 to 78); drawn below it, the read-out would have
  // the small box on top of its digits.
  EXPECT_LT(rank(w.Panel8), rank(w.Panel3));
  EXPECT_LT(rank(w.Panel9), rank(w.Panel2));
  EXPECT_LT(rank(w.Panel1), rank(w.Panel6));
  // These two share a single column: Panel18 runs from 368 to 488 and TrackBar2 begins at 488.
  EXPECT_LT(rank(w.TrackBar2), rank(w.Panel18));
  EXPECT_LT(rank(w.Panel18), rank(w.Panel215));
}

TEST(Layout, MenuCaptionsKeepTheirBlanksAndOnlyTheNeedleVoltmeterIsBold) {
  FormFixture f;
  TForm1 &w = *f.Form;
  EXPECT_EQ(w.volba->Caption(), Blanks(5) + "volba   &VOLTMETRU" + Blanks(58));
  EXPECT_EQ(w.Volbamicchpstrojamprmetr1->Caption(), Blanks(9) + QStringLiteral("volba   &AMPÉRMETRU") + Blanks(15));
  // "volba ZDROJE" gives the settings menu room at the end of the bar.
  EXPECT_TRUE(w.mixnpult1->Caption().endsWith(QStringLiteral("volba   &ZDROJE") + Blanks(1)));
  // Only the first twelve blanks and the end of this title are fixed; what stands between them may
  // change without failing the test.
  EXPECT_TRUE(w.mixnpult1->Caption().startsWith(Blanks(12)));
  // QMenuBar moves titles that do not fit into an extension popup, so each title's right edge has
  // to stay below the limit.
  for (QAction *title : w.MainMenu1->actions())
    EXPECT_LT(w.MainMenu1->actionGeometry(title).right(), 792) << title->text().toStdString();
  // The designed three, the record menu, then the settings menu at the end.
  ASSERT_EQ(w.MainMenu1->actions().size(), 5);
  // The size is asserted first because index 3 and back() need those entries to exist; a failed
  // ASSERT leaves the test before they are read.
  EXPECT_EQ(w.MainMenu1->actions()[3], w.RecordMenu->Action());
  EXPECT_EQ(w.MainMenu1->actions().back(), w.nastaveni1->Action());

  struct Item {
    TMenuItem *Item;
    QString Caption;
    bool Bold;
  };
  // The captions are written without the & marks, which the loop takes out before comparing, so
  // moving an access key to another letter needs no change here. The trailing and doubled blanks
  // do count.
  const Item items[] = {
      {w.rukovstejnosmrnvoltmetr1, QStringLiteral("ručkový střídavý voltmetr "), true},
      {w.rukovstdavvoltmetr1, QStringLiteral("digitální střídavý voltmetr "), false},
      {w.NEZOBRAZITVOLTMETR1, "NEZOBRAZIT VOLTMETR", false},
      {w.rukovstejnosmrnamprmetr1, QStringLiteral("ručkový střídavý ampérmetr "), false},
      {w.digitlnstdavamprmetr50Hz1, QStringLiteral("digitální střídavý ampérmetr "), false},
      {w.NEZOBRAZITAMPRMETR1, QStringLiteral("NEZOBRAZIT AMPÉRMETR"), false},
      {w.zobrazitvoltmetrstejnosmrnhozdroje3, QStringLiteral("ručkový voltmetr střídavého zdroje "), false},
      {w.digitlnvoltmetrstejnosmrnhozdroje2, QStringLiteral("digitální voltmetr střídavého zdroje "), false},
      {w.digitlnvoltmetrstdavhozdroje50Hz1,
       QStringLiteral("digitální voltmetr střídavého zdroje  a digitální měřič frekvence "), false},
      {w.automat1, QStringLiteral("automatický generátor"), false},
      {w.zobrazitvoltmetrstejnosmrnhozdroje4, "NEZOBRAZIT VOLTMETR ZDROJE", false},
  };
  for (const Item &item : items) {
    SCOPED_TRACE(item.Caption.toStdString());
    // As designed, with an access key marked somewhere in it.
    EXPECT_EQ(QString(item.Item->Caption()).remove(QLatin1Char('&')), item.Caption);
    // The mark and the font are checked separately, so an entry flagged as default but not drawn
    // bold, or the reverse, fails.
    EXPECT_EQ(item.Item->Default(), item.Bold);
    EXPECT_EQ(item.Item->Action()->font().bold(), item.Bold);
  }
}

// Alt+letter opens one menu, and a letter in an open menu chooses one
// command: no two siblings share an access key, and every one has a key,
// also the log's entry in both its captions.
TEST(Layout, EveryMenuAndEveryCommandInAMenuHasAnAccessKeyOfItsOwn) {
  FormFixture f;
  TForm1 &w = *f.Form;
  // Checks one level of siblings. The map remembers the text that took each key first, so that a
  // clash can name both entries.
  const auto expectOwnKeys = [](const QString &Where, const QList<QAction *> &Siblings) {
    std::map<int, QString> byKey;
    for (const QAction *action : Siblings) {
      if (action->isSeparator())
        continue;
      // For "volba   &VOLTMETRU" this gives Alt+V; a text without a marked letter gives an empty
      // sequence.
      const QKeySequence key = QKeySequence::mnemonic(action->text());
      EXPECT_FALSE(key.isEmpty()) << Where.toStdString() << ": no key in \"" << action->text().toStdString() << "\"";
      // EXPECT does not stop the loop, so a keyless entry is left out here; otherwise two of them
      // would also be reported as sharing a key.
      if (key.isEmpty())
        continue;
      // emplace does not overwrite: when the key is taken, added is false and other points to the
      // earlier entry.
      const auto [other, added] = byKey.emplace(key[0].toCombined(), action->text());
      EXPECT_TRUE(added) << Where.toStdString() << ": \"" << action->text().toStdString()
                         << "\" and \"" << other->second.toStdString() << "\" share "
                         << key.toString().toStdString();
    }
  };
  // The bar and each menu get a map of their own, so the same letter may serve in two different
  // menus. Every title must have a menu, since title->menu() is used directly.
  const auto expectWholeMenu = [&](const QString &When) {
    expectOwnKeys(When + " menu bar", w.MainMenu1->actions());
    for (const QAction *title : w.MainMenu1->actions())
      expectOwnKeys(When + title->text().trimmed(), title->menu()->actions());
  };
  ASSERT_EQ(w.MainMenu1->actions().size(), 5);
  expectWholeMenu("at start: ");
  // The process id in the name keeps test runs at the same time from sharing a log file.
  const QString log = QDir(QDir::tempPath()).filePath(QStringLiteral("tz4-access-keys-%1.csv").arg(QCoreApplication::applicationPid()));
  // Asserted, because without a running log the second round would only check the first captions
  // again.
  ASSERT_TRUE(w.StartReadingLog(log, false));
  expectWholeMenu("while logging: ");
  // The log is stopped before its file is removed, which leaves nothing behind in the temporary
  // folder.
  w.StopReadingLog();
  QFile::remove(log);
}
