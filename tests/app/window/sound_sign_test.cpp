// The window's watch over its sound on the audio doubles: an input that stops
// delivering reads zero and shows the sign, a recording moved by the server
// names the input measured now, a lost stream names what is awaited; each
// sign goes when sound returns. The sign is in the caption and the window's
// accessible description, and the layout does not move.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <vector>

#include "tests/support/form_fixture.h"

namespace {

// Runs the event loop until Done holds or Seconds have passed, keeping the
// output playing when Play is set (the doubles play only when told) and the
// input delivering when Feed is given, a buffer every 180 ms as a device would.
bool RunUntil(FormFixture &f, const std::function<bool()> &Done, double Seconds,
              const std::vector<int16_t> *Feed, bool Play = true) {
  QElapsedTimer clock;
  clock.start();
  qint64 fed = -1000;
  while (!Done()) {
    if (clock.elapsed() > Seconds * 1000)
      return false;
    if (clock.elapsed() - fed >= 180) {
      fed = clock.elapsed();
      if (Play)
        f.Out->PlayOne();
      if (Feed)
        f.In->Deliver(*Feed);
    }
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return true;
}

QString Sign(FormFixture &f) {
  const QString caption = f.Form->windowTitle();
  const int dash = caption.indexOf(QStringLiteral(" — "));
  return dash < 0 ? QString() : caption.mid(dash + 3);
}

}  // namespace

TEST(SoundSign, AnInputThatStopsDeliveringReadsZeroUntilItsNextBuffer) {
  FormFixture f;
  const QString designed = f.Form->windowTitle();
  const QRect geometry = f.Form->geometry();
  const std::vector<int16_t> loud = Frames(12000, 9000);
  RunUntil(f, [] { return false; }, 1.0, &loud);
  f.Access().Pass();
  ASSERT_NE(f.Form->Panel2->Caption(), "0.00 V");
  EXPECT_EQ(f.Form->windowTitle(), designed) << "no sign while buffers come";

  // The device goes quiet without a word: after five buffer periods the
  // readings are those of no input, and the sign says why.
  QElapsedTimer quiet;
  quiet.start();
  ASSERT_TRUE(RunUntil(f, [&] { return !Sign(f).isEmpty(); }, 10, nullptr));
  // Five buffer periods of 181 ms after the last buffer, which came up to
  // 180 ms before the quiet began.
  EXPECT_GE(quiet.elapsed(), 907 - 180);
  f.Access().Pass();
  EXPECT_EQ(f.Form->Panel2->Caption(), "0.00 V");
  EXPECT_EQ(f.Form->Panel3->Caption(), "0.0 mA");
  EXPECT_EQ(Sign(f), "bez zvuku: ze vstupu nepřichází zvuk");
  EXPECT_EQ(f.Form->accessibleDescription(), Sign(f));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(f.Form.get())->text(QAccessible::Name),
            f.Form->windowTitle());
  EXPECT_EQ(f.Form->geometry(), geometry) << "the sign moves nothing";

  f.In->Deliver(loud);
  f.Access().Pass();
  EXPECT_NE(f.Form->Panel2->Caption(), "0.00 V");
  EXPECT_EQ(f.Form->windowTitle(), designed);
  EXPECT_EQ(f.Form->accessibleDescription(), "");
}

TEST(SoundSign, AnOutputThatTakesNoMoreBuffersIsShown) {
  FormFixture f;
  const std::vector<int16_t> quiet = Frames(0, 0);
  // The input keeps coming, the output is no longer played.
  ASSERT_TRUE(RunUntil(f, [&] { return !Sign(f).isEmpty(); }, 10, &quiet, false));
  EXPECT_EQ(Sign(f), "generátor nehraje: výstup nebere zvuk");
  f.Out->PlayOne();
  EXPECT_EQ(Sign(f), "");
}

TEST(SoundSign, AMovedRecordingIsNamedUntilItIsBack) {
  FormFixture f;
  // Following the default: the server's new default is what was asked for.
  f.In->Move("Monitor of Built-in Audio");
  EXPECT_EQ(Sign(f), "");
  f.In->Move("");

  // A chosen device that the server moved away from is a warning.
  f.In->Offer({{"line", "Line In", false}});
  f.In->ChooseDevice("line");
  f.In->Move("Monitor of Built-in Audio");
  EXPECT_EQ(Sign(f), "měří se jiný vstup: Monitor of Built-in Audio");
  f.In->Move("");
  EXPECT_EQ(Sign(f), "");

  // A stream reopened after a loss records the device the routing went to.
  f.In->Move("Monitor of Built-in Audio");
  f.In->Lose();
  EXPECT_EQ(Sign(f), "bez zvuku: čekám na zvukový server");
  f.In->Restore();
  EXPECT_EQ(Sign(f), "");
}

TEST(SoundSign, WhatALostInputWaitsForIsNamed) {
  struct Case {
    bool OnServer;
    const char *Sign;
  };
  for (const Case &c : {Case{true, "bez zvuku: čekám na zvukový server"},
                        Case{false, "bez zvuku: čekám na zvukové zařízení"}}) {
    FormFixture f([&](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) { In.OnServer = c.OnServer; });
    f.In->Lose();
    EXPECT_EQ(Sign(f), c.Sign);
    f.In->Restore();
    EXPECT_EQ(Sign(f), "");
  }
  FormFixture none([](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) { In.FailStart = true; });
  EXPECT_EQ(Sign(none), "bez zvuku: vstup nelze otevřít");
}
