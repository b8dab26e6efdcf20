// Every menu command chosen with the mouse through the real menu shows its
// mode: which read-outs are on screen and which entry of the submenu is bold.
#include <QMenu>

#include "tests/e2e/live_program_test.h"
#include "tests/e2e/menu_choice.h"

namespace {

// Names of the instruments' read-outs (and the source meter's cover) that are
// on screen, in a fixed order.
std::string ShownReadouts(const TForm1 &W) {
  const std::pair<const char *, const QWidget *> readouts[] = {
      {"Panel2", W.Panel2}, {"Panel3", W.Panel3},     {"Panel10", W.Panel10}, {"Panel6", W.Panel6},
      {"Panel5", W.Panel5}, {"Panel215", W.Panel215}, {"Image5", W.Image5}};
  std::string shown;
  for (const auto &[name, widget] : readouts)
    if (widget->isVisible())
      shown += (shown.empty() ? "" : " ") + std::string(name);
  return shown;
}

// The entries of a submenu drawn in bold, by caption as shown (without the
// access key's mark).
std::vector<std::string> BoldEntries(const TMenuItem &Submenu) {
  std::vector<std::string> bold;
  for (const QAction *action : Submenu.Submenu()->actions())
    if (action->font().bold())
      bold.push_back(QString(action->text()).remove(QLatin1Char('&')).toStdString());
  return bold;
}

}  // namespace

using Menu = LiveProgram;

TEST_F(Menu, EachCommandChosenWithTheMouseShowsItsMode) {
  using F = TForm1;
  struct Case {
    TMenuItem *F::*Submenu;
    TMenuItem *F::*Command;
    const char *Shown;  // read-outs on screen afterwards
    const char *Bold;   // the submenu's bold entry afterwards
  };
  // In menu order, one after the other; the voltmeter and the ammeter end
  // hidden, so the source rows show only the source's own read-outs.
  const Case cases[] = {
      {&F::volba, &F::rukovstejnosmrnvoltmetr1, "Image5", "ručkový střídavý voltmetr "},
      {&F::volba, &F::rukovstdavvoltmetr1, "Panel2 Image5", "digitální střídavý voltmetr "},
      {&F::volba, &F::NEZOBRAZITVOLTMETR1, "Image5", "digitální střídavý voltmetr "},
      {&F::Volbamicchpstrojamprmetr1, &F::rukovstejnosmrnamprmetr1, "Image5", "ručkový střídavý ampérmetr "},
      {&F::Volbamicchpstrojamprmetr1, &F::digitlnstdavamprmetr50Hz1, "Panel3 Image5", "digitální střídavý ampérmetr "},
      {&F::Volbamicchpstrojamprmetr1, &F::NEZOBRAZITAMPRMETR1, "Image5", "NEZOBRAZIT AMPÉRMETR"},
      {&F::mixnpult1, &F::zobrazitvoltmetrstejnosmrnhozdroje3, "", "ručkový voltmetr střídavého zdroje "},
      {&F::mixnpult1, &F::digitlnvoltmetrstejnosmrnhozdroje2, "Panel10", "digitální voltmetr střídavého zdroje "},
      {&F::mixnpult1, &F::digitlnvoltmetrstdavhozdroje50Hz1, "Panel6 Panel5",
       "digitální voltmetr střídavého zdroje  a digitální měřič frekvence "},
      {&F::mixnpult1, &F::automat1, "Panel6 Panel5 Panel215",
       "digitální voltmetr střídavého zdroje  a digitální měřič frekvence "},
      {&F::mixnpult1, &F::zobrazitvoltmetrstejnosmrnhozdroje4, "Image5",
       "digitální voltmetr střídavého zdroje  a digitální měřič frekvence "},
  };
  for (const Case &c : cases) {
    const TMenuItem &submenu = *(W().*c.Submenu), &command = *(W().*c.Command);
    SCOPED_TRACE(command.Caption().toStdString());
    ASSERT_TRUE(ChooseFromMenu(*W().MainMenu1, submenu, command));
    EXPECT_EQ(ShownReadouts(W()), c.Shown);
    EXPECT_EQ(BoldEntries(submenu), std::vector<std::string>{c.Bold});
  }
}
