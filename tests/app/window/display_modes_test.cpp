// The menu commands: what each one shows and hides, the flags it leaves for
// the meter updates and the bold entry of each submenu.

#include <QAction>
#include <gtest/gtest.h>

#include "tests/support/form_fixture.h"

namespace {

// The defaulted == compares all the flags at once, so a row has to list them in the order declared
// here: {0, 0, 1, 0, 0, 0, 0} means that Panel10 alone is shown.
struct Visibility {
  bool Panel2, Panel3, Panel10, Panel6, Panel5, Panel215, Image5;
  bool operator==(const Visibility &) const = default;
};

// isHidden() is asked rather than isVisible(), because the latter is also false for a widget whose
// window is not on the screen, whatever the command did to it.
Visibility Visible(TForm1 &W) {
  return {!W.Panel2->isHidden(), !W.Panel3->isHidden(), !W.Panel10->isHidden(),
          !W.Panel6->isHidden(), !W.Panel5->isHidden(), !W.Panel215->isHidden(),
          !W.Image5->isHidden()};
}

// The bold entry of a submenu, or null.
TMenuItem *BoldOf(std::initializer_list<TMenuItem *> Items) {
  TMenuItem *bold = nullptr;
  for (TMenuItem *item : Items)
    if (item->Default()) {
      // One bold entry at most is allowed in a submenu. A second one is reported here without
      // ending the loop, and the last one found is returned.
      EXPECT_EQ(bold, nullptr) << "two bold entries";
      bold = item;
    }
  return bold;
}

}  // namespace

TEST(DisplayModes, EachCommandFromTheStartState) {
  using Handler = void (TForm1::*)(QObject *);
  struct Case {
    const char *Name;
    Handler Command;
    Visibility Shown;
    int VoltageOff, CurrentOff, SourceOff, SourceStopped;
    TMenuItem *TForm1::*BoldVolt;    // expected bold entries afterwards
    // Null stands for a submenu without a bold entry, as the ammeter's and the source's are until
    // one of their commands marks one.
    TMenuItem *TForm1::*BoldAmp;
    TMenuItem *TForm1::*BoldSource;
  };
  using F = TForm1;
  // Some rows look like slips and are not. The automatic generator marks the source-and-frequency
  // entry instead of its own and differs from that row in Panel215 alone. Hiding the ammeter marks
  // the hide entry, while hiding the voltmeter or the source marks nothing. Hiding the source also
  // stops its meter yet leaves SourceAnalogOff at 0, whereas hiding the voltmeter sets
  // VoltageAnalogOff.
  const Case cases[] = {
      {"needle voltmeter", &F::rukovstejnosmrnvoltmetr1Click, {0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 0,
       &F::rukovstejnosmrnvoltmetr1, nullptr, nullptr},
      {"digital voltmeter", &F::rukovstdavvoltmetr1Click, {1, 0, 0, 0, 0, 0, 1}, 1, 0, 0, 0,
       &F::rukovstdavvoltmetr1, nullptr, nullptr},
      {"hide voltmeter", &F::NEZOBRAZITVOLTMETR1Click, {0, 0, 0, 0, 0, 0, 1}, 1, 0, 0, 0,
       &F::rukovstejnosmrnvoltmetr1, nullptr, nullptr},
      {"needle ammeter", &F::rukovstejnosmrnamprmetr1Click, {0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 0,
       &F::rukovstejnosmrnvoltmetr1, &F::rukovstejnosmrnamprmetr1, nullptr},
      {"digital ammeter", &F::digitlnstdavamprmetr50Hz1Click, {0, 1, 0, 0, 0, 0, 1}, 0, 1, 0, 0,
       &F::rukovstejnosmrnvoltmetr1, &F::digitlnstdavamprmetr50Hz1, nullptr},
      {"hide ammeter", &F::NEZOBRAZITAMPRMETR1Click, {0, 0, 0, 0, 0, 0, 1}, 0, 1, 0, 0,
       &F::rukovstejnosmrnvoltmetr1, &F::NEZOBRAZITAMPRMETR1, nullptr},
      {"needle source", &F::zobrazitvoltmetrstejnosmrnhozdroje3Click, {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0,
       &F::rukovstejnosmrnvoltmetr1, nullptr, &F::zobrazitvoltmetrstejnosmrnhozdroje3},
      {"digital source", &F::digitlnvoltmetrstejnosmrnhozdroje2Click, {0, 0, 1, 0, 0, 0, 0}, 0, 0, 1, 1,
       &F::rukovstejnosmrnvoltmetr1, nullptr, &F::digitlnvoltmetrstejnosmrnhozdroje2},
      {"source and frequency", &F::digitlnvoltmetrstdavhozdroje50Hz1Click, {0, 0, 0, 1, 1, 0, 0}, 0, 0, 1, 1,
       &F::rukovstejnosmrnvoltmetr1, nullptr, &F::digitlnvoltmetrstdavhozdroje50Hz1},
      {"automatic generator", &F::automat1Click, {0, 0, 0, 1, 1, 1, 0}, 0, 0, 1, 1,
       &F::rukovstejnosmrnvoltmetr1, nullptr, &F::digitlnvoltmetrstdavhozdroje50Hz1},
      {"hide source", &F::zobrazitvoltmetrstejnosmrnhozdroje4Click, {0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 1,
       &F::rukovstejnosmrnvoltmetr1, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row gets a new form, so its expected flags and marks count from the start state and not
    // from the row before.
    FormFixture f;
    TForm1 &w = *f.Form;
    (w.*c.Command)(nullptr);
    EXPECT_TRUE(Visible(w) == c.Shown);
    const ProcessState &s = f.S();
    EXPECT_EQ(s.VoltageAnalogOff, c.VoltageOff);
    EXPECT_EQ(s.CurrentAnalogOff, c.CurrentOff);
    EXPECT_EQ(s.SourceAnalogOff, c.SourceOff);
    EXPECT_EQ(s.SourceMeterStopped, c.SourceStopped);
    // A null member pointer must not be applied to the form, so it becomes a null entry, which is
    // also what BoldOf returns when nothing is bold.
    const auto expect = [&](TMenuItem *TForm1::*Member) { return Member ? w.*Member : nullptr; };
    EXPECT_EQ(BoldOf({w.rukovstejnosmrnvoltmetr1, w.rukovstdavvoltmetr1, w.NEZOBRAZITVOLTMETR1}),
              expect(c.BoldVolt));
    EXPECT_EQ(BoldOf({w.rukovstejnosmrnamprmetr1, w.digitlnstdavamprmetr50Hz1, w.NEZOBRAZITAMPRMETR1}),
              expect(c.BoldAmp));
    EXPECT_EQ(BoldOf({w.zobrazitvoltmetrstejnosmrnhozdroje3, w.digitlnvoltmetrstejnosmrnhozdroje2,
                      w.digitlnvoltmetrstdavhozdroje50Hz1, w.automat1,
                      w.zobrazitvoltmetrstejnosmrnhozdroje4}),
              expect(c.BoldSource));
    EXPECT_TRUE(f.Errors.empty());
  }
}

// A meter is chosen before the hide command here. That tells a mark left alone from one put back
// to its start: the source submenu begins with no bold entry, so its digital entry can be bold
// only if hiding kept it.
TEST(DisplayModes, HideCommandsOfVoltmeterAndSourceLeaveTheMarkWhereItWas) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.digitlnvoltmetrstejnosmrnhozdroje2Click(nullptr);
  w.zobrazitvoltmetrstejnosmrnhozdroje4Click(nullptr);
  EXPECT_TRUE(w.digitlnvoltmetrstejnosmrnhozdroje2->Default());
  w.rukovstejnosmrnvoltmetr1Click(nullptr);
  w.NEZOBRAZITVOLTMETR1Click(nullptr);
  EXPECT_TRUE(w.rukovstejnosmrnvoltmetr1->Default());
  EXPECT_FALSE(w.rukovstdavvoltmetr1->Default());
}

TEST(DisplayModes, NeedleCommandsStartTheirMeterAfresh) {
  FormFixture f;
  TForm1 &w = *f.Form;
  ProcessState &s = f.S();
  auto access = f.Access();

  // A voltage in the second range, measured while the voltmeter was digital.
  w.rukovstdavvoltmetr1Click(nullptr);
  s.VoltageValue = 500;
  access.UpdateVoltageMeter();
  // Back to the needle: the reading restarts at zero in the first range ...
  w.rukovstejnosmrnvoltmetr1Click(nullptr);
  // The 500 set above is gone without a further UpdateVoltageMeter call: the command itself clears
  // the value and puts the needle at 50.
  EXPECT_EQ(s.VoltageValue, 0.0);
  EXPECT_EQ(s.VoltageNeedleX, 50);
  EXPECT_EQ(s.VoltageScaleShown[0], 1);
  // ... while the ammeter shows the last current's range at once.
  w.digitlnstdavamprmetr50Hz1Click(nullptr);
  s.CurrentValue = 20;
  access.UpdateCurrentMeter();
  w.rukovstejnosmrnamprmetr1Click(nullptr);
  EXPECT_EQ(s.CurrentScaleShown[1], 1);
  EXPECT_EQ(s.CurrentNeedleX, 517);
  // Both needle positions are expected at 517 for the value 20 straight after the command, with no
  // UpdateCurrentMeter call in between.
  EXPECT_EQ(s.CurrentNeedleOldX, 517);
}

TEST(DisplayModes, ReadingsGoOnWhileTheirPanelsAreHidden) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.NEZOBRAZITVOLTMETR1Click(nullptr);
  w.NEZOBRAZITAMPRMETR1Click(nullptr);
  // 16000 values make 8000 frames of two interleaved channels, and the loop gives both channels
  // 1000, so one pass has a signal for the voltage and for the current.
  std::vector<int16_t> samples(16000, 0);
  for (size_t i = 0; i < 16000; i += 2) {
    samples[i] = 1000;
    samples[i + 1] = 1000;
  }
  f.In->Deliver(samples);
  f.Access().Pass();
  EXPECT_EQ(w.Panel2->Caption(), "0.02 V");
  EXPECT_EQ(w.Panel3->Caption(), "20.4 mA");
  EXPECT_TRUE(w.Panel2->isHidden());
  // No samples are delivered after this click: the caption is right at once because the pass wrote
  // it while the panel was hidden.
  w.rukovstdavvoltmetr1Click(nullptr);
  EXPECT_FALSE(w.Panel2->isHidden());
  EXPECT_EQ(w.Panel2->Caption(), "0.02 V");
}

TEST(DisplayModes, ASweepKeepsRunningWhileAnotherSourceModeIsChosen) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.automat1Click(nullptr);
  w.Button203Click(nullptr);
  ASSERT_EQ(f.S().SweepRunning, 1);
  w.digitlnvoltmetrstejnosmrnhozdroje2Click(nullptr);
  EXPECT_TRUE(w.Panel215->isHidden());
  EXPECT_TRUE(w.Timer1->Enabled());
  // The tick is called by hand, so the test does not wait for the timer. With the sweep fields'
  // first values of 100 and 10, one tick brings the tone to 110.
  w.Timer1Timer(nullptr);
  EXPECT_EQ(w.ToneFrequency, 110);
  w.automat1Click(nullptr);
  EXPECT_FALSE(w.Panel215->isHidden());
  // The button still says "stop", so leaving the sweep panel and coming back did not reset it to
  // "start".
  EXPECT_EQ(w.Button203->Caption(), "stop");
}
