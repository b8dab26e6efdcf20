// The sound-server streams on the private server, on each path the server
// offers (libpulse; native PipeWire streams on the PipeWire stack): recording
// and playback sample for sample, in whole buffers on the user-interface
// thread, and named so that the desktop's sound settings show and remember
// them.
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_out.h"
#include "tests/device/pulse_test_signals.h"
#include "tests/device/server_stream_paths.h"
#include "tests/device/sound_server_tools.h"

namespace {

class PulseStreams : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
  }
};

class ServerStreamsOnPath : public ::testing::TestWithParam<StreamPath> {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    if (!PathOffered(GetParam()))
      GTEST_SKIP() << "this server has no native PipeWire streams";
    ResetServerVolumes();
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, ServerStreamsOnPath,
                         ::testing::Values(StreamPath::Pulse, StreamPath::PipeWire),
                         [](const auto &Info) { return PathName(Info.param); });

TEST_P(ServerStreamsOnPath, LineSignalArrivesSampleExactInFullBuffersOnTheUserInterfaceThread) {
  // The monitor delivers nothing while its sink is silent: signal first.
  LinePlayer player(FramePattern(44100 * 6));
  RunEventsFor(0.2);
  ServerStreams streams = MakeServerStreams(GetParam());
  TAudioIn &in = *streams.In;
  Recording got;
  Collect(in, got);
  ASSERT_TRUE(in.Start()) << in.ErrorText();
  EXPECT_FALSE(in.Start());
  EXPECT_EQ(in.ErrorText(), "Wave Input device is already open");
  ASSERT_TRUE(RunEventsUntil([&] { return got.Buffers >= 12; }, 15)) << got.Buffers << " buffers";

  EXPECT_FALSE(got.OffThread);
  for (int32_t size : got.Sizes)
    EXPECT_EQ(size, 32000);
  const PatternMatch match = MatchFramePattern(got.Samples);
  EXPECT_GE(match.Frames, 40000u) << "the signal started too late to check several buffer joins";
  EXPECT_EQ(match.Mismatches, 0u) << "of " << match.Frames << " frames";
  EXPECT_EQ(in.Overruns(), 0);
}

TEST_P(ServerStreamsOnPath, OutputSinkPlaysWhatWasFilledSampleExactInRingOrder) {
  OutputRecorder recorder;
  RunEventsFor(0.3);
  Fills fills;
  {
    ServerStreams streams = MakeServerStreams(GetParam());
    TAudioOut &out = *streams.Out;
    FillIndexRamp(out, fills);
    ASSERT_TRUE(out.Start()) << out.ErrorText();
    EXPECT_EQ(fills.Buffers.size(), 4u) << "start fills every buffer before it plays";
    EXPECT_FALSE(out.Start());
    EXPECT_EQ(out.ErrorText(), "Wave Output device is already open");
    RunEventsFor(2.5);
    EXPECT_EQ(out.Underruns(), 0);
    EXPECT_EQ(out.FilledBuffers(), static_cast<int64_t>(fills.Buffers.size()));
  }
  RunEventsFor(0.2);
  const std::vector<int16_t> played = recorder.Stop();

  EXPECT_FALSE(fills.OffThread);
  ASSERT_GE(fills.Buffers.size(), 10u);
  for (size_t k = 0; k < fills.Buffers.size(); ++k) {
    EXPECT_EQ(fills.Buffers[k], fills.Buffers[k % 4]) << "fill " << k;
    EXPECT_EQ(fills.CountDuringFill[k], static_cast<int64_t>(k)) << "fill " << k;
  }
  const RampMatch match = MatchIndexRamp(played);
  ASSERT_TRUE(match.Found) << "nothing reached the output sink";
  EXPECT_LT(match.FirstIndex, 4096) << "the sink's first sound lies inside the first buffer";
  EXPECT_GE(match.Samples, 8u * 4096) << "several buffer joins played";
  ExpectRampInOrder(match, 0, recorder.Overruns());
}

TEST_F(PulseStreams, OutputCountsTheServerRunningDryWhileItsFeedStalls) {
  auto connection = std::make_shared<PulseConnection>();
  PulseOut out(connection);
  out.OnFillBuffer = [](void *, int32_t &) { return true; };
  ASSERT_TRUE(out.Start()) << out.ErrorText();
  RunEventsFor(1.0);
  EXPECT_EQ(out.Underruns(), 0);
  {
    // The event thread cannot feed the server while the lock is held; the
    // server's queue (two buffers, about 0.37 s) runs out meanwhile.
    PulseConnection::Lock stall(*connection);
    QThread::msleep(1200);
  }
  RunEventsFor(1.0);
  EXPECT_GE(out.ServerUnderflows(), 1);
  EXPECT_GE(out.Underruns(), out.ServerUnderflows());
}

// One `pactl list` block per stream, as text.
std::vector<std::string> StreamBlocks(const char *What) {
  QProcess pactl;
  pactl.start("pactl", {"list", What});
  pactl.waitForFinished(5000);
  const std::string text = pactl.readAllStandardOutput().toStdString();
  std::vector<std::string> blocks;
  size_t at = 0;
  while ((at = text.find(" #", at)) != std::string::npos) {
    const size_t end = text.find("\n\n", at);
    blocks.push_back(text.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? text.size() : end;
  }
  return blocks;
}

// PipeWire's pulse service writes its own restore key (by role), and its
// session manager keys its memory on the role: the program's key holds on
// PulseAudio only.
bool ServerIsPipeWire() {
  QProcess pactl;
  pactl.start("pactl", {"info"});
  pactl.waitForFinished(5000);
  return pactl.readAllStandardOutput().contains("PipeWire");
}

TEST_P(ServerStreamsOnPath, ClientAndStreamsCarryTheirNamesForTheDesktop) {
  const bool keyHolds = !ServerIsPipeWire();
  ServerStreams streams = MakeServerStreams(GetParam());
  TAudioIn &in = *streams.In;
  TAudioOut &out = *streams.Out;
  in.OnBufferFilled = [](void *, int32_t &) { return true; };
  out.OnFillBuffer = [](void *, int32_t &) { return true; };
  ASSERT_TRUE(in.Start()) << in.ErrorText();
  ASSERT_TRUE(out.Start()) << out.ErrorText();

  // The level meters that keep the private server's sinks awake are streams
  // too: ours are those of the program's client.
  struct Case {
    const char *List;
    const char *MediaName;
    const char *RestoreKey;
  };
  for (const Case &c : {Case{"source-outputs", "měřicí vstup", "source-output-by-application-id:tz4panel"},
                        Case{"sink-inputs", "generátor", "sink-input-by-application-id:tz4panel"}}) {
    SCOPED_TRACE(c.List);
    int ours = 0;
    for (const std::string &block : StreamBlocks(c.List)) {
      if (block.find("application.name = \"tz4panel\"") == std::string::npos)
        continue;
      ++ours;
      EXPECT_NE(block.find(std::string("media.name = \"") + c.MediaName + "\""), std::string::npos)
          << block;
      EXPECT_NE(block.find("application.icon_name = \"tz4panel\""), std::string::npos) << block;
      EXPECT_NE(block.find("application.id = \"tz4panel\""), std::string::npos) << block;
      EXPECT_NE(block.find("media.role = \"production\""), std::string::npos) << block;
      if (keyHolds)
        EXPECT_NE(block.find(std::string("module-stream-restore.id = \"") + c.RestoreKey + "\""),
                  std::string::npos)
            << block;
    }
    EXPECT_EQ(ours, 1);
  }
}

}  // namespace
