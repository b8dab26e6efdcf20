// The sound server goes away under running streams and comes back: each
// stream tells its owner once, stays open, and runs again by itself on the
// new server, the output going on from where it stopped. Streams started
// before the server wait for it the same way. On each path the server offers.
#include <gtest/gtest.h>

#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_out.h"
#include "tests/device/pulse_test_signals.h"
#include "tests/device/server_stream_paths.h"
#include "tests/device/sound_server_tools.h"

namespace {

// The PipeWire stack's script restarts one of its processes on a signal.
bool SignalServerScript(int Signal) {
  const char *pid = std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL");
  return pid && kill(static_cast<pid_t>(std::atoi(pid)), Signal) == 0;
}

// Stops the private server for the length of a test, and starts it again at
// the end if the test did not.
class ServerAway {
public:
  ::testing::AssertionResult Stop() {
    Stopped_ = true;
    return StopTestSoundServer();
  }
  ::testing::AssertionResult Start() {
    Stopped_ = false;
    return StartTestSoundServer();
  }
  ~ServerAway() {
    if (Stopped_)
      StartTestSoundServer();
  }

private:
  bool Stopped_ = false;
};

size_t CountOf(const std::string &Text, const std::string &Part) {
  size_t count = 0;
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1))
    ++count;
  return count;
}

class ServerLoss : public ::testing::TestWithParam<StreamPath> {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    if (!std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL"))
      GTEST_SKIP() << "the server script cannot be asked to stop and start its server";
    if (!PathOffered(GetParam()))
      GTEST_SKIP() << "this server has no native PipeWire streams";
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, ServerLoss,
                         ::testing::Values(StreamPath::Pulse, StreamPath::PipeWire),
                         [](const auto &Info) { return PathName(Info.param); });

TEST_P(ServerLoss, StreamsTellTheLossOnceAndRunAgainOnTheReturnedServer) {
  ServerStreams streams = MakeServerStreams(GetParam());
  TAudioIn &in = *streams.In;
  TAudioOut &out = *streams.Out;
  Recording got;
  Collect(in, got);
  Fills fills;
  FillIndexRamp(out, fills);
  int inLost = 0, inBack = 0, outLost = 0, outBack = 0;
  in.OnLost = [&] { ++inLost; };
  in.OnRestored = [&] { ++inBack; };
  out.OnLost = [&] { ++outLost; };
  out.OnRestored = [&] { ++outBack; };
  {
    LinePlayer player(FramePattern(44100 * 30));
    ASSERT_TRUE(in.Start()) << in.ErrorText();
    ASSERT_TRUE(out.Start()) << out.ErrorText();
    ASSERT_TRUE(RunEventsUntil([&] { return got.Buffers >= 3; }, 10));
  }

  StderrCapture stderrText;
  ASSERT_TRUE(AskTestSoundServer("stop"));
  ASSERT_TRUE(RunEventsUntil([&] { return inLost && outLost; }, 10))
      << "in lost " << inLost << ", out lost " << outLost << "; " << TestSoundServerLogs();
  // Lost, not closed: a start is refused and fills nothing.
  EXPECT_TRUE(in.Active());
  EXPECT_TRUE(out.Active());
  const size_t fillsAtLoss = fills.Buffers.size();
  EXPECT_FALSE(in.Start());
  EXPECT_FALSE(out.Start());
  const int buffersAtLoss = got.Buffers;
  RunEventsFor(3);  // a retry or more while nothing answers
  EXPECT_EQ(got.Buffers, buffersAtLoss);
  EXPECT_EQ(fills.Buffers.size(), fillsAtLoss);

  // The server first answers again; only then is the program to blame for
  // streams that stay away.
  ASSERT_TRUE(StartTestSoundServer());
  ASSERT_TRUE(RunEventsUntil([&] { return inBack && outBack; }, 20))
      << "in back " << inBack << ", out back " << outBack << " 20 s after the server answered; "
      << TestSoundServerLogs();
  const std::string printed = stderrText.Text();
  EXPECT_EQ(CountOf(printed, "\n"), 1u) << printed;
  EXPECT_EQ(CountOf(printed, "sound server lost"), 1u) << printed;

  // The streams may have run for a while before the test server's start was
  // over: the output's progress is counted from when the recorder runs.
  OutputRecorder recorder;
  ASSERT_TRUE(recorder.WaitUntilRecording()) << "the recorder did not start";
  const size_t fillsAtRecording = fills.Buffers.size();
  LinePlayer player(FramePattern(44100 * 10));
  EXPECT_TRUE(RunEventsUntil([&] { return got.Buffers >= buffersAtLoss + 4; }, 15))
      << got.Buffers - buffersAtLoss << " buffers after the return";
  EXPECT_TRUE(RunEventsUntil([&] { return fills.Buffers.size() >= fillsAtRecording + 6; }, 10));
  const std::vector<int16_t> played = recorder.Stop();

  EXPECT_EQ(inLost, 1);
  EXPECT_EQ(outLost, 1);
  EXPECT_EQ(inBack, 1);
  EXPECT_EQ(outBack, 1);
  // The count was not reset: the tone's sample index runs on.
  for (size_t k = 0; k < fills.CountDuringFill.size(); ++k)
    EXPECT_EQ(fills.CountDuringFill[k], static_cast<int64_t>(k)) << "fill " << k;
  const RampMatch match = MatchIndexRamp(played);
  ASSERT_TRUE(match.Found) << "nothing reached the new server's output sink";
  ExpectRampInOrder(match, out.Underruns(), recorder.Overruns());
}

TEST_P(ServerLoss, StreamsStartedBeforeTheServerRunOnceItStarts) {
  ServerAway server;
  ASSERT_TRUE(server.Stop());
  StderrCapture stderrText;
  ServerStreams streams = MakeServerStreams(GetParam(), true);
  TAudioIn &in = *streams.In;
  TAudioOut &out = *streams.Out;
  Recording got;
  Collect(in, got);
  Fills fills;
  FillIndexRamp(out, fills);
  int lost = 0, inBack = 0, outBack = 0;
  in.OnLost = out.OnLost = [&] { ++lost; };
  in.OnRestored = [&] { ++inBack; };
  out.OnRestored = [&] { ++outBack; };

  ASSERT_TRUE(in.Start()) << in.ErrorText();
  ASSERT_TRUE(out.Start()) << out.ErrorText();
  EXPECT_TRUE(in.Waiting());
  EXPECT_TRUE(out.Waiting());
  EXPECT_EQ(fills.Buffers.size(), static_cast<size_t>(out.NumBuffers));
  RunEventsFor(3);  // a retry or more while nothing answers
  EXPECT_EQ(got.Buffers, 0);
  EXPECT_EQ(fills.Buffers.size(), static_cast<size_t>(out.NumBuffers));

  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(RunEventsUntil([&] { return inBack && outBack; }, 20))
      << "in back " << inBack << ", out back " << outBack << " 20 s after the server answered; "
      << TestSoundServerLogs();
  EXPECT_FALSE(in.Waiting());
  EXPECT_FALSE(out.Waiting());
  OutputRecorder recorder;
  ASSERT_TRUE(recorder.WaitUntilRecording()) << "the recorder did not start";
  const size_t fillsAtRecording = fills.Buffers.size();
  LinePlayer player(FramePattern(44100 * 10));
  EXPECT_TRUE(RunEventsUntil([&] { return got.Buffers >= 4; }, 15)) << got.Buffers << " buffers";
  EXPECT_TRUE(RunEventsUntil([&] { return fills.Buffers.size() >= fillsAtRecording + 6; }, 10));
  const std::vector<int16_t> played = recorder.Stop();

  EXPECT_EQ(lost, 0) << "nothing was lost";
  EXPECT_EQ(inBack, 1);
  EXPECT_EQ(outBack, 1);
  // The buffers filled at the start were kept: the count ran on from them.
  for (size_t k = 0; k < fills.CountDuringFill.size(); ++k)
    EXPECT_EQ(fills.CountDuringFill[k], static_cast<int64_t>(k)) << "fill " << k;
  const RampMatch match = MatchIndexRamp(played);
  ASSERT_TRUE(match.Found) << "nothing reached the output sink";
  ExpectRampInOrder(match, out.Underruns(), recorder.Overruns());
  const std::string printed = stderrText.Text();
  EXPECT_EQ(printed, "tz4panel: no sound server yet; waiting for one to start\n");
}

// PipeWire's pulse service dies and comes back (as a crashed service is
// restarted) under running native streams: the daemon keeps the graph, so
// recording and tone go on as if nothing happened.
// WirePlumber is not restarted here: on this stack (PipeWire 0.3.65,
// WirePlumber 0.4.13) a restart of WirePlumber beside the running daemon
// wedges the daemon now and then, with or without this program on it. The
// daemon's debug log shows clients marked busy when they bind the new
// session manager's objects and never released; from then on every client
// that connects hangs as well, pw-cli included. The program itself does not
// hang then: its readings fall to zero under the no-sound sign, as under a
// stopped daemon (see the never-stuck end-to-end tests).
TEST(PipeWireHelperLoss, NativeStreamsRunOnWhileThePulseServiceRestarts) {
  REQUIRE_TEST_SOUND_SERVER();
  if (!PathOffered(StreamPath::PipeWire) || !std::getenv("TZ4_TEST_SOUND_SERVER_RESTARTED"))
    GTEST_SKIP() << "needs the private PipeWire stack";
  const std::string restarted = std::getenv("TZ4_TEST_SOUND_SERVER_RESTARTED");
  struct Case {
    const char *Process;
    int Signal;
  };
  for (const Case &c : {Case{"pipewire-pulse", SIGRTMIN + 1}}) {
    SCOPED_TRACE(c.Process);
    ServerStreams streams = MakeServerStreams(StreamPath::PipeWire);
    TAudioIn &in = *streams.In;
    TAudioOut &out = *streams.Out;
    Recording got;
    Collect(in, got);
    Fills fills;
    FillIndexRamp(out, fills);
    int lost = 0;
    in.OnLost = out.OnLost = [&] { ++lost; };
    LinePlayer player(FramePattern(44100 * 20));
    ASSERT_TRUE(in.Start()) << in.ErrorText();
    ASSERT_TRUE(out.Start()) << out.ErrorText();
    ASSERT_TRUE(RunEventsUntil([&] { return got.Buffers >= 2; }, 10));

    StderrCapture stderrText;
    std::remove(restarted.c_str());
    ASSERT_TRUE(SignalServerScript(c.Signal));
    ASSERT_TRUE(RunEventsUntil([&] { return QFile::exists(QString::fromStdString(restarted)); }, 20));
    const int buffersAtReturn = got.Buffers;
    const size_t fillsAtReturn = fills.Buffers.size();
    // The recorder goes through the pulse service, back by now.
    OutputRecorder recorder;
    EXPECT_TRUE(RunEventsUntil([&] { return got.Buffers >= buffersAtReturn + 8; }, 10))
        << got.Buffers - buffersAtReturn << " buffers after the restart";
    EXPECT_TRUE(RunEventsUntil([&] { return fills.Buffers.size() >= fillsAtReturn + 6; }, 10));
    const std::vector<int16_t> played = recorder.Stop();

    EXPECT_EQ(lost, 0);
    EXPECT_EQ(stderrText.Text(), "");
    const RampMatch match = MatchIndexRamp(played);
    ASSERT_TRUE(match.Found) << "nothing reached the output sink";
    ExpectRampInOrder(match, out.Underruns(), recorder.Overruns());
  }
}

}  // namespace
