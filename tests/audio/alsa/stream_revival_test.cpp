// The retry schedule of a lost stream, with a fake reopen and a short
// interval: one notice and one OnLost per loss, tries until the device is
// back, then OnRestored once and no more tries.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/alsa/stream_revival.h"

namespace {

// Drives a StreamRevival through callbacks that count its tries, losses and restorations and keep
// its notices. A test reports a loss with StreamLost, then lets Qt's event loop run, since the
// tries are made from there, and compares the counters. The interval of 1 passed at the end shows
// as "0 s" in the notice.
struct Fake {
  // Counted down by every try, which succeeds once this is used up: 3 gives three failures and
  // then a success, 0 a success at once.
  int FailuresLeft = 0;
  int Tries = 0, Lost = 0, Restored = 0;
  std::vector<std::string> Lines;
  // The callbacks hold this, so a Fake must stay where it was made. Being the last member, Revival
  // is built after the counters and destroyed before them.
  StreamRevival Revival{"capture device",
                        {[this] { return ++Tries, FailuresLeft-- <= 0; },
                         [this] { ++Lost; },
                         [this] { ++Restored; },
                         [this](const std::string &Line) { Lines.push_back(Line); }},
                        1};
};

void RunEventsFor(int Ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < Ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Restorations is a total since the Fake was made, not an increase. The 2000 rounds bound the
// wait, so a stream that never returns fails the test instead of hanging it.
void RunUntilRestored(Fake &F, int Restorations) {
  for (int k = 0; k < 2000 && F.Restored < Restorations; ++k)
    RunEventsFor(1);
}

TEST(StreamRevival, TriesUntilTheDeviceIsBackTellingTheOwnerOnceEachWay) {
  Fake f;
  f.FailuresLeft = 3;
  f.Revival.StreamLost("Input/output error");
  EXPECT_EQ(f.Lost, 1);
  EXPECT_EQ(f.Tries, 0) << "the first try waits one interval";
  f.Revival.StreamLost("Input/output error");  // reported again while waiting
  RunUntilRestored(f, 1);
  // Gives a surplus try or a second OnRestored time to show up before the counts are compared.
  RunEventsFor(20);
  EXPECT_EQ(f.Tries, 4);
  EXPECT_EQ(f.Lost, 1);
  EXPECT_EQ(f.Restored, 1);
  EXPECT_FALSE(f.Revival.Waiting());
  ASSERT_EQ(f.Lines.size(), 1u);
  EXPECT_EQ(f.Lines[0], "tz4panel: capture device lost (Input/output error); trying again every 0 s");
}

TEST(StreamRevival, EachLossAfterAReturnIsToldAgain) {
  Fake f;
  f.Revival.StreamLost("No such device");
  RunUntilRestored(f, 1);
  f.Revival.StreamLost("No such device");
  RunUntilRestored(f, 2);
  EXPECT_EQ(f.Lost, 2);
  EXPECT_EQ(f.Restored, 2);
  EXPECT_EQ(f.Lines.size(), 2u);
}

TEST(StreamRevival, CancelStopsTheTries) {
  Fake f;
  f.FailuresLeft = 1000000;
  f.Revival.StreamLost("No such device");
  RunEventsFor(10);
  f.Revival.Cancel();
  // How many tries fit into the first 10 ms is left open; what counts is that the number stops
  // growing after Cancel.
  const int tries = f.Tries;
  RunEventsFor(20);
  EXPECT_EQ(f.Tries, tries);
  EXPECT_EQ(f.Restored, 0);
  EXPECT_FALSE(f.Revival.Waiting());
}

TEST(StreamRevival, DefaultNoticeNamesTheTwoSecondInterval) {
  std::vector<std::string> lines;
  // OnLost and OnRestored are left empty, and no events are run: the notice has to come from
  // within StreamLost.
  StreamRevival revival("playback device", {[] { return false; }, {}, {},
                                             [&](const std::string &Line) { lines.push_back(Line); }});
  revival.StreamLost("Connection refused");
  revival.Cancel();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tz4panel: playback device lost (Connection refused); trying again every 2 s");
}

}  // namespace
