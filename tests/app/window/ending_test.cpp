// The program's end: the mixer gets back what the program found, and the
// termination signals end the event loop like a closed window.
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "app/process/termination_signals.h"
#include "tests/support/form_fixture.h"

namespace {

using Values = std::vector<int32_t>;

// Every volume of the card gets a value of its own (2000, 3000 for the first
// control's channels, then 4000, 5000, ...), so that each call of the restore
// shows whose value it carries.
void GiveDistinctValues(std::vector<TDestination> &Layout) {
  int32_t next = 1000;
  const auto fill = [&](std::vector<TAudioControl> &Controls) {
    for (TAudioControl &control : Controls)
      if (control.Kind == TControlKind::Volume)
        for (TVolume &channel : control.Values)
          channel.Value = next += 1000;
  };
  for (TDestination &destination : Layout) {
    fill(destination.Controls);
    for (TSource &source : destination.Sources)
      fill(source.Controls);
  }
}

// 8000 interleaved frames with a constant left sample.
std::vector<int16_t> Frames(int16_t Left) {
  std::vector<int16_t> buffer(16000, 0);
  for (size_t m = 0; m < buffer.size(); m += 2)
    buffer[m] = Left;
  return buffer;
}

}  // namespace

TEST(Ending, ClosingTheWindowPutsBackEveryControlTheProgramChangedLastFirstAndOnce) {
  std::vector<FakeMixer::Call> calls;
  FormFixture f([&](FakeAudioIn &, FakeAudioOut &, FakeMixer &Mixer) {
    GiveDistinctValues(Mixer.Layout);
    Mixer.CallsAtEnd = &calls;
  });
  // The level switching lowers, raises and lowers the line's left value; the
  // value to put back is still the one found before start-up.
  for (int16_t peak : {31000, 1000, 31000}) {
    f.In->Deliver(Frames(peak));
    f.Access().MeasureVoltage();
  }
  ASSERT_EQ(f.S().GainReduced, 1);
  const size_t beforeEnd = f.Mixer->Calls.size();

  f.Form.reset();
  const std::vector<FakeMixer::Call> expected = {
      {"Recording:Line/Volume", {20000, 21000}}, {"Recording:Mic/Volume", {18000, 19000}},
      {"Recording:Aux/Volume", {16000, 17000}},  {"Recording:CD/Volume", {14000, 15000}},
      {"Recording:Phone/Volume", {12000, 13000}}, {"Speakers/Volume", {2000, 3000}},
      {"Speakers:Wave/Volume", {4000, 5000}},    {"Recording/Mux", {0, 1, 0, 0, 0}},
  };
  ASSERT_EQ(calls.size(), beforeEnd + expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(calls[beforeEnd + i].Control, expected[i].Control) << "restore call " << i;
    EXPECT_EQ(calls[beforeEnd + i].Values, expected[i].Values) << "restore call " << i;
  }
}

TEST(Ending, TerminationSignalsEndTheEventLoop) {
  {
    TerminationSignals quitOnSignal;
    ASSERT_TRUE(quitOnSignal.Ok());
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(signal);
      QTimer::singleShot(0, [signal] { std::raise(signal); });
      QTimer giveUp;
      giveUp.setSingleShot(true);
      QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
      giveUp.start(5000);
      EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop did not end on the signal";
      EXPECT_TRUE(quitOnSignal.Received());
      // SIGQUIT's end (with a core) follows the clean-up; the others end
      // plainly.
      EXPECT_EQ(quitOnSignal.EndingSignal(), signal == SIGQUIT ? SIGQUIT : 0);
    }
  }
  // Once the program is past its clean-up, a signal ends it at once again.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
  }
}

TEST(Ending, ASignalClosesAnErrorBoxOfStartUp) {
  // Start-up shows its error box before the main loop runs: the signal must
  // end the box's own loop and tell the program not to enter the main one.
  TerminationSignals quitOnSignal;
  QMessageBox box(QMessageBox::Critical, "tz4panel", "No mixer device present in this system.",
                  QMessageBox::Ok);
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [&] { box.done(-1); });
  giveUp.start(5000);
  box.exec();
  EXPECT_TRUE(giveUp.isActive()) << "the box stayed open after the signal";
  EXPECT_TRUE(quitOnSignal.Received());

  // The exit outside the main loop leaves every later event loop ending at
  // once; a main loop run to its end clears that for the tests that follow.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}
