#pragma once
// What the device tests share: the event loop run for a while, the private
// sound server's sinks played into and recorded from, stderr captured.

#include <QProcess>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// True when run by with_test_sound_server.sh; the tests play into and change
// the mixer of the default server, so they run only against that private one.
bool OnTestSoundServer();
#define REQUIRE_TEST_SOUND_SERVER()                                               \
  if (!OnTestSoundServer())                                                       \
  GTEST_SKIP() << "needs the private server: run it under "                       \
                  "tests/device/with_test_sound_server.sh (ctest does)"

// Runs the user-interface thread's event loop until Done() holds or Seconds
// have passed; returns Done().
bool RunEventsUntil(const std::function<bool()> &Done, double Seconds);
void RunEventsFor(double Seconds);
// The same for a Done that is slow to ask (a pactl process per look): asked
// every 100 ms, events running in between.
bool PollUntil(const std::function<bool()> &Done, double Seconds);

// Asks the private server's script to "stop" its server or "start" a fresh
// one, through its request pipe (TZ4_TEST_SOUND_SERVER_REQUESTS), else by
// its signal. Does not wait. False when the script cannot be reached.
bool AskTestSoundServer(const std::string &Request);
// The private server's script (TZ4_TEST_SOUND_SERVER_CONTROL) stops its
// server and waits until it no longer answers, or starts a fresh one and
// waits until its start is done and it answers, each at most Seconds while
// the event loop runs. A server that did not go or did not come back fails
// with the script's timed record and the server's own logs.
::testing::AssertionResult StopTestSoundServer(double Seconds = 30);
::testing::AssertionResult StartTestSoundServer(double Seconds = 40);
// Whether the private server answers now: pactl reaches it, or on the
// PipeWire stack the daemon still listens (its pulse service stops first).
bool TestSoundServerAnswers();
// The script's timed record and the end of each of the server's logs.
std::string TestSoundServerLogs();

// Runs pactl; true when it succeeded.
bool Pactl(const QStringList &Arguments);
// Raw per-channel volumes of a "source" or "sink" (What), as pactl reports
// them ("front-left: 53449 / ..."); empty when pactl does not answer.
std::vector<long> PactlVolumes(const char *What, const char *Device);
// Line input and output back at full volume, as the server started.
void ResetServerVolumes();

// A test of the mixer on the private server: skipped elsewhere, and the
// server's volumes at full before and after it.
class ServerVolumesTest : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
  }
  void TearDown() override {
    if (OnTestSoundServer())
      ResetServerVolumes();
  }
};

// Plays interleaved stereo samples at 44100 frames/s into the sink whose
// monitor is the default source (the line input), from construction on.
class LinePlayer {
public:
  explicit LinePlayer(const std::vector<int16_t> &Samples, const QString &Sink = "tz4_line");
  ~LinePlayer();

private:
  QProcess Process_;
};

// Records the output sink's monitor (22050 frames/s mono), or another
// source, from construction until Stop.
class OutputRecorder {
public:
  explicit OutputRecorder(const QString &Source = "tz4_out.monitor");
  ~OutputRecorder();
  // Runs events until the recorder's first sound (silence counts) has
  // arrived, at most Seconds: from then on what the sink plays is recorded.
  // A busy machine takes a while to connect it.
  bool WaitUntilRecording(double Seconds = 10);
  std::vector<int16_t> Stop();
  // After Stop: times the server dropped recorded sound because the recorder
  // did not take it in time. A recording with a loss proves nothing about
  // the order of what was played.
  int Overruns() const { return Overruns_; }

private:
  QProcess Process_;
  QByteArray Data_;
  QByteArray Log_;
  int Overruns_ = 0;
};

// Everything written to file descriptor 2 between construction and Text().
class StderrCapture {
public:
  StderrCapture();
  ~StderrCapture();
  std::string Text();

private:
  int Saved_ = -1;
  int File_ = -1;
};

// Root mean square of one channel of interleaved stereo samples.
double ChannelRms(const std::vector<int16_t> &Samples, int Channel);
