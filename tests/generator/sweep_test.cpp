/*
 * Drives the frequency sweep through the form's edit boxes, buttons and menu commands, and tests
 * the planning arithmetic on its own. A press of Button203 reads the boxes, corrects them and
 * starts Timer1; each timer event then plays one more step until the last, or until a second press
 * or a cancel. The tests call the timer's handler directly, so no test waits for real time and the
 * interval is checked as a number. Bad text and refused plans surface as exceptions from the
 * press.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "generator/sweep.h"
#include "tests/support/form_fixture.h"

namespace {
// The order is step before delay, while SweepEntries takes the delay before the step.
struct Texts { QString Start, End, Step, Delay; };

void Enter(TForm1 &Form, const Texts &T) {
  Form.Edit206->SetText(T.Start);
  Form.Edit216->SetText(T.End);
  Form.Edit223->SetText(T.Step);
  Form.Edit222->SetText(T.Delay);
}

Texts Shown(const TForm1 &Form) {
  return {Form.Edit206->Text(), Form.Edit216->Text(), Form.Edit223->Text(), Form.Edit222->Text()};
}

// One tick of Timer1, as its timeout would deliver it.
void Tick(TForm1 &Form) {
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(Form.Timer1->Enabled());
  Form.Timer1->OnTimer();
}

// Ticks until the sweep stops by itself; the frequency after each tick.
std::vector<int32_t> RunToEnd(TForm1 &Form) {
  std::vector<int32_t> played;
  // The limit of 100 ticks ends the loop if a sweep never stops; the comparison with the expected
  // steps then fails.
  while (Form.Timer1->Enabled() && played.size() < 100) {
    Tick(Form);
    played.push_back(Form.ToneFrequency);
    // The read-outs show every step's frequency, also past the slider's end.
    EXPECT_EQ(Form.Panel5->Caption(), QString::number(Form.ToneFrequency) + " Hz");
    EXPECT_EQ(Form.Panel18->Caption(), QString("frekvence [%1Hz]").arg(Form.ToneFrequency));
  }
  return played;
}
}  // namespace

TEST(Sweep, StepsFromTheEntriesAndStopsAfterTheLastStep) {
  struct Case {
    const char *Name;
    Texts Entered;
    Texts Corrected;  // the boxes after the press
    int32_t Interval;
    int32_t AtPress;
    std::vector<int32_t> Steps;
  };
  // The number of steps is the distance over the step, rounded with halves to even, and at least
  // one. 100 to 150 by 20 is 2.5, so 2 steps ending at 140; 100 to 170 is 3.5, so 4 steps ending
  // at 180, past the end. An empty end box becomes 20, while an end of 10 is raised to 21. Past
  // 999 Hz each step comes from the plan and not from the frequency last played: 1000 plays as
  // 999, and the next is 1010, not 1009.
  const Case cases[] = {
      {"window's defaults", {"100", "200", "10", "1"}, {"100", "200", "10", "1"}, 1000, 100,
       {110, 120, 130, 140, 150, 160, 170, 180, 190, 200}},
      {"stops short of the end", {"100", "200", "30", "2"}, {"100", "200", "30", "2"}, 2000, 100,
       {130, 160, 190}},
      {"half step rounds down to even", {"100", "150", "20", "1"}, {"100", "150", "20", "1"}, 1000,
       100, {120, 140}},
      {"half step rounds up to even", {"100", "170", "20", "1"}, {"100", "170", "20", "1"}, 1000,
       100, {120, 140, 160, 180}},
      {"end below start", {"200", "100", "10", "1"}, {"200", "100", "10", "1"}, 1000, 200, {210}},
      {"all empty", {"", "", "", ""}, {"20", "20", "1", "1"}, 1000, 20, {21}},
      {"below the bounds", {"5", "10", "0", "0"}, {"20", "21", "1", "1"}, 1000, 20, {21}},
      {"negative", {"-7", "-1", "-3", "-2"}, {"20", "21", "1", "1"}, 1000, 20, {21}},
      {"hex entries", {"$64", "$78", "$A", "$3"}, {"$64", "$78", "$A", "$3"}, 3000, 100,
       {110, 120}},
      // The slider stops at 999: the step that reaches it plays 999, later
      // steps play their computed value.
      {"past 999 Hz", {"980", "1050", "10", "1"}, {"980", "1050", "10", "1"}, 1000, 980,
       {990, 999, 1010, 1020, 1030, 1040, 1050}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FormFixture f;
    Enter(*f.Form, c.Entered);
    f.Form->Button203Click(nullptr);

    const Texts shown = Shown(*f.Form);
    EXPECT_EQ(shown.Start, c.Corrected.Start);
    EXPECT_EQ(shown.End, c.Corrected.End);
    EXPECT_EQ(shown.Step, c.Corrected.Step);
    EXPECT_EQ(shown.Delay, c.Corrected.Delay);
    EXPECT_EQ(f.Form->Button203->Caption(), QStringLiteral("stop"));
    EXPECT_EQ(f.Form->Timer1->Interval(), c.Interval);
    EXPECT_EQ(f.Form->ToneFrequency, c.AtPress);
    // The press alone moves neither the slider nor the read-outs.
    EXPECT_EQ(f.Form->TrackBar2->Position(), 50);
    // The leading space belongs to the window's initial caption; the slider's handler would have
    // written "50 Hz" without it.
    EXPECT_EQ(f.Form->Panel5->Caption(), QStringLiteral(" 50 Hz"));

    EXPECT_EQ(RunToEnd(*f.Form), c.Steps);
    EXPECT_EQ(f.Form->Button203->Caption(), QStringLiteral("start"));
    EXPECT_EQ(f.S().SweepRunning, 0);
  }
}

TEST(Sweep, StopAndCancelKeepTheFrequencyReached) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "zrušit" : "stop");
    FormFixture f;
    // The row is shown first so that the last check can tell cancel, which hides it, from stop,
    // which does not.
    f.Form->Panel215->show();
    f.Form->Button203Click(nullptr);  // the window's defaults: 100 .. 200 by 10
    Tick(*f.Form);
    Tick(*f.Form);

    if (cancel) {
      f.Form->Button204Click(nullptr);
    } else {
      // Stopping reads the boxes (an empty one gets its default) but uses
      // nothing of them.
      f.Form->Edit206->SetText("");
      // A start would correct this 0 to 1. It stays 0 because a press that stops the sweep skips
      // the corrections.
      f.Form->Edit223->SetText("0");
      f.Form->Button203Click(nullptr);
      EXPECT_EQ(f.Form->Edit206->Text(), QStringLiteral("20"));
      EXPECT_EQ(f.Form->Edit223->Text(), QStringLiteral("0"));
    }
    EXPECT_EQ(f.S().SweepRunning, 0);
    EXPECT_FALSE(f.Form->Timer1->Enabled());
    EXPECT_EQ(f.Form->Button203->Caption(), QStringLiteral("start"));
    // Two ticks from 100 by 10.
    EXPECT_EQ(f.Form->ToneFrequency, 120);
    EXPECT_EQ(f.Form->Panel215->isHidden(), cancel);
  }
}

TEST(Sweep, BadTextReportsAndLeavesTheSweepAsItWas) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "while running" : "while idle");
    FormFixture f;
    if (running) {
      f.Form->Button203Click(nullptr);
      Tick(*f.Form);
    }
    // Taken after the tick, so it is 110 for the running sweep and the untouched 50 for the idle
    // one.
    const int32_t frequency = f.Form->ToneFrequency;
    f.Form->Edit206->SetText("");
    // The text holds two letters O, not zeros. It sits in the second box read, so there is one box
    // before it and others after it.
    f.Form->Edit216->SetText("2OO");
    f.Form->Edit223->SetText("");

    try {
      f.Form->Button203Click(nullptr);
      ADD_FAILURE() << "no error reported";
    } catch (const std::runtime_error &error) {
      EXPECT_STREQ(error.what(), "'2OO' is not a valid integer value");
    }
    // The box before the bad one got its default; the reading stopped there.
    EXPECT_EQ(f.Form->Edit206->Text(), QStringLiteral("20"));
    EXPECT_EQ(f.Form->Edit223->Text(), QString());
    EXPECT_EQ(f.S().SweepRunning, running ? 1 : 0);
    EXPECT_EQ(f.Form->Timer1->Enabled(), running);
    EXPECT_EQ(f.Form->Button203->Caption(), running ? QStringLiteral("stop") : QStringLiteral("start"));
    EXPECT_EQ(f.Form->ToneFrequency, frequency);
  }
}

TEST(SweepPlan, RefusesEntriesWhoseArithmeticLeaves32Bits) {
  struct Case { const char *Name; SweepEntries Entries; bool Refused; };
  // The last frequency is the start plus the rounded number of steps times the step. From
  // INT32_MAX - 999 by 1000 the distance is 0.999 steps, which rounds to 1 and lands on 2^31. The
  // delay is turned into milliseconds before it is corrected: -2147483 s gives -2147483000, which
  // fits and is then raised, while -2147484 s gives -2147484000, below INT32_MIN, and is refused.
  const Case cases[] = {
      // Start, end, delay in s, step.
      {"last frequency 2^31 - 1", {20, 20, 1, INT32_MAX - 20}, false},
      {"last frequency 2^31", {20, 20, 1, INT32_MAX - 19}, true},
      {"one step reaching 2^31 - 1", {INT32_MAX - 1000, INT32_MAX, 1, 1000}, false},
      {"rounding carries the step past 2^31 - 1", {INT32_MAX - 999, INT32_MAX, 1, 1000}, true},
      {"delay 2147483000 ms", {20, 200, 2147483, 10}, false},
      {"delay 2147484000 ms", {20, 200, 2147484, 10}, true},
      {"negative delay corrected", {20, 200, -2147483, 10}, false},
      {"negative delay beyond 32 bits", {20, 200, -2147484, 10}, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(!PlanSweep(c.Entries).Refusal.empty(), c.Refused) << c.Name;
}

TEST(Sweep, RefusalChangesNothing) {
  FormFixture f;
  // Two entries are out of range: 20 plus the step passes 2^31 - 1, and 3000000 s is 3000000000
  // ms. The start of 5 would become 20 in an accepted sweep, so it shows whether corrections were
  // written back.
  Enter(*f.Form, {"5", "20", "2147483647", "3000000"});
  EXPECT_THROW(f.Form->Button203Click(nullptr), std::runtime_error);
  const Texts shown = Shown(*f.Form);
  EXPECT_EQ(shown.Start, QStringLiteral("5"));  // no correction written back
  EXPECT_EQ(f.S().SweepRunning, 0);
  EXPECT_FALSE(f.Form->Timer1->Enabled());
  EXPECT_EQ(f.Form->Button203->Caption(), QStringLiteral("start"));
  EXPECT_EQ(f.Form->ToneFrequency, 50);
}

TEST(Sweep, MenuCommandsShowAndHideTheRowButNeverStopTheSweep) {
  FormFixture f;
  f.Form->automat1Click(nullptr);
  EXPECT_FALSE(f.Form->Panel215->isHidden());
  // Starts the window's default sweep, so the ticks below play 110, 120 and 130 if none is lost or
  // repeated by the menu commands.
  f.Form->Button203Click(nullptr);
  Tick(*f.Form);

  // Another source display hides the row; the sweep goes on stepping.
  f.Form->zobrazitvoltmetrstejnosmrnhozdroje4Click(nullptr);
  EXPECT_TRUE(f.Form->Panel215->isHidden());
  Tick(*f.Form);
  EXPECT_EQ(f.Form->ToneFrequency, 120);

  // Back to the sweep: the row shows "stop", and the amplitude read-outs are
  // refreshed without another start of the sound output.
  f.S().Amplitude = 0;
  // Counted just before the command, so that the comparison below covers this one call alone.
  const int starts = f.Out->StartCalls;
  f.Form->automat1Click(nullptr);
  EXPECT_FALSE(f.Form->Panel215->isHidden());
  EXPECT_EQ(f.Form->Button203->Caption(), QStringLiteral("stop"));
  EXPECT_EQ(f.S().SweepRunning, 1);
  EXPECT_TRUE(f.Form->Timer1->Enabled());
  // The zero was set in the state only and the slider never moved, so the command works the
  // amplitude out again from the slider: position 30 gives 3000 and 0.10 V.
  EXPECT_EQ(f.S().Amplitude, 3000);
  EXPECT_EQ(f.Form->Panel6->Caption(), QStringLiteral("0.10 V"));
  EXPECT_EQ(f.Form->Panel10->Caption(), QStringLiteral("0.10 V"));
  EXPECT_EQ(f.Out->StartCalls, starts);
  Tick(*f.Form);
  EXPECT_EQ(f.Form->ToneFrequency, 130);
}
