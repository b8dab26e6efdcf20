// The wave components on ALSA's pulse plugin while the private server goes
// away and comes back: each says once that its stream is lost, waits without
// spinning or flooding stderr, closes at once when asked, and picks the
// stream up again by itself when the server returns.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"
#include "tests/device/sound_server_tools.h"

namespace {

// User plus system processor time of this process so far, in seconds.
double ProcessorSeconds() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name (which may hold blanks) start at ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int field = 3; field < 14; ++field)
    fields >> skip;
  long long user = 0, system = 0;
  fields >> user >> system;
  return double(user + system) / sysconf(_SC_CLK_TCK);
}

size_t Lines(const std::string &Text) { return std::count(Text.begin(), Text.end(), '\n'); }

struct Watched {
  std::unique_ptr<AlsaPcmIn> In = std::make_unique<AlsaPcmIn>();
  std::unique_ptr<AlsaPcmOut> Out = std::make_unique<AlsaPcmOut>();
  int InLost = 0, InRestored = 0, OutLost = 0, OutRestored = 0;
  int64_t Recorded = 0;

  Watched() {
    In->OnBufferFilled = [this](void *, int32_t &) { return ++Recorded > 0; };
    Out->OnFillBuffer = [](void *Buffer, int32_t &Size) {
      std::fill_n(static_cast<int16_t *>(Buffer), Size / 2, int16_t{1000});
      return true;
    };
    In->OnLost = [this] { ++InLost; };
    In->OnRestored = [this] { ++InRestored; };
    Out->OnLost = [this] { ++OutLost; };
    Out->OnRestored = [this] { ++OutRestored; };
  }
  bool Start() { return In->Start() && Out->Start(); }
  bool BothLost() const { return InLost == 1 && OutLost == 1; }
  // Destroys both; how long that took, in milliseconds.
  qint64 Close() {
    QElapsedTimer clock;
    clock.start();
    In.reset();
    Out.reset();
    return clock.elapsed();
  }
};

class StreamLossDevice : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ASSERT_NE(std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL"), nullptr);
  }
  void TearDown() override {
    // The next test finds the server up whatever happened here.
    if (ServerDown)
      EXPECT_TRUE(StartTestSoundServer()) << "for the next test";
  }
  void StopServer() {
    ASSERT_TRUE(AskTestSoundServer("stop"));
    ServerDown = true;
  }
  ::testing::AssertionResult StartServer() {
    ServerDown = false;
    return StartTestSoundServer();
  }
  bool ServerDown = false;
};

TEST_F(StreamLossDevice, LostStreamsWaitQuietlyAndComeBackWhereTheyStopped) {
  StderrCapture stderrText;
  Watched w;
  ASSERT_TRUE(w.Start()) << w.In->ErrorText() << " / " << w.Out->ErrorText();
  ASSERT_TRUE(RunEventsUntil([&] { return w.Recorded >= 2 && w.Out->FilledBuffers() >= 6; }, 15));

  StopServer();
  ASSERT_TRUE(RunEventsUntil([&] { return w.BothLost(); }, 10))
      << "lost: in " << w.InLost << ", out " << w.OutLost;
  const int64_t recordedAtLoss = w.Recorded, filledAtLoss = w.Out->FilledBuffers();
  const double processorBefore = ProcessorSeconds();
  RunEventsFor(2.5);  // at least one retry against the missing server
  const double processorWaiting = ProcessorSeconds() - processorBefore;
  EXPECT_LT(processorWaiting, 0.25) << "seconds of processor in 2.5 s while the server was away";
  // Still open: a start is refused while the component waits for its device.
  EXPECT_TRUE(w.In->Active());
  EXPECT_TRUE(w.Out->Active());
  EXPECT_FALSE(w.In->Start());
  EXPECT_EQ(w.In->ErrorText(), "Wave Input device is already open");
  EXPECT_FALSE(w.Out->Start());
  EXPECT_EQ(w.Out->FilledBuffers(), filledAtLoss);

  ASSERT_TRUE(StartServer());
  ASSERT_TRUE(RunEventsUntil([&] { return w.InRestored == 1 && w.OutRestored == 1; }, 20))
      << "restored: in " << w.InRestored << ", out " << w.OutRestored
      << " 20 s after the server answered; " << TestSoundServerLogs();
  EXPECT_TRUE(RunEventsUntil(
      [&] { return w.Recorded >= recordedAtLoss + 3 && w.Out->FilledBuffers() >= filledAtLoss + 3; },
      15))
      << "recorded " << w.Recorded - recordedAtLoss << ", filled "
      << w.Out->FilledBuffers() - filledAtLoss << " after the return";
  EXPECT_EQ(w.InLost, 1);
  EXPECT_EQ(w.OutLost, 1);
  const qint64 closeMs = w.Close();
  const std::string text = stderrText.Text();
  EXPECT_LT(closeMs, 1000);
  EXPECT_LE(Lines(text), 4u) << text;
  EXPECT_NE(text.find("tz4panel: capture device lost ("), std::string::npos) << text;
  EXPECT_NE(text.find("tz4panel: playback device lost ("), std::string::npos) << text;
}

TEST_F(StreamLossDevice, ComponentsWaitingForTheServerCloseAtOnce) {
  StderrCapture stderrText;
  Watched w;
  ASSERT_TRUE(w.Start()) << w.In->ErrorText() << " / " << w.Out->ErrorText();
  ASSERT_TRUE(RunEventsUntil([&] { return w.Recorded >= 1; }, 15));
  StopServer();
  ASSERT_TRUE(RunEventsUntil([&] { return w.BothLost(); }, 10));
  RunEventsFor(0.3);
  EXPECT_LT(w.Close(), 1000);
  EXPECT_LE(Lines(stderrText.Text()), 4u);
}

TEST_F(StreamLossDevice, FirstStartWithoutServerFailsPlainly) {
  ServerDown = true;
  ASSERT_TRUE(StopTestSoundServer());
  Watched w;
  EXPECT_FALSE(w.In->Start());
  EXPECT_FALSE(w.In->Active());
  EXPECT_EQ(w.In->ErrorText().rfind("Error starting wave record: ", 0), 0u) << w.In->ErrorText();
  EXPECT_FALSE(w.Out->Start());
  EXPECT_FALSE(w.Out->Active());
  RunEventsFor(2.5);
  EXPECT_EQ(w.InLost + w.OutLost + w.InRestored + w.OutRestored, 0);
}

}  // namespace
