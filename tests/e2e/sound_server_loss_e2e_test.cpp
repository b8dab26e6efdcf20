// The sound server going away under the running program and coming back: the
// window stays usable, the readings stay at the last buffer, and the tone
// returns once the amplitude slider asks the output to start again.
#include <QProcess>
#include <csignal>
#include <cstdlib>

#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"

namespace {

// Signals the test server's script: USR2 stops the server, USR1 starts it
// again with the same sinks.
bool SignalServerControl(int Signal) {
  const char *control = std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL");
  return control && ::kill(static_cast<pid_t>(std::atol(control)), Signal) == 0;
}

// The restarted server is ready once its script has made the sinks the
// defaults again (the last thing it does).
bool ServerBackWithItsDefaults() {
  QProcess pactl;
  pactl.start("pactl", {"get-default-source"});
  return pactl.waitForFinished(5000) && pactl.exitCode() == 0 &&
         pactl.readAllStandardOutput().trimmed() == "tz4_line.monitor";
}

}  // namespace

using SoundServerLoss = LiveProgram;

TEST_F(SoundServerLoss, ReadingsFreezeAndTheToneReturnsWithTheAmplitudeSlider) {
  auto player = std::make_unique<LinePlayer>(LineSignal(
      {{{ChannelWave::Sine, 8000, 440}, {ChannelWave::Sine, 3000, 440}, 30}}));
  ASSERT_TRUE(P().RunUntilAfterPass([&] { return W().Panel2->Caption() != "0.00 V"; }, 10));

  ASSERT_TRUE(SignalServerControl(SIGUSR2));
  ASSERT_TRUE(RunEventsUntil(
      [&] { return !W().AudioIn1->Active() && !W().AudioOut1->Active(); }, 15))
      << "the components still read as running after the server went away";
  player.reset();

  // Still usable: a menu command works and the passes go on with the last
  // buffer, so the readings stay where they were.
  const QString voltage = W().Panel2->Caption();
  const QString current = W().Panel3->Caption();
  W().rukovstdavvoltmetr1->Action()->trigger();
  RunEventsFor(0.5);
  EXPECT_FALSE(W().Panel2->isHidden());
  EXPECT_EQ(W().Panel2->Caption(), voltage);
  EXPECT_EQ(W().Panel3->Caption(), current);

  ASSERT_TRUE(SignalServerControl(SIGUSR1));
  ASSERT_TRUE(RunEventsUntil(ServerBackWithItsDefaults, 15)) << "the server did not come back";
  RunEventsFor(1);  // the script's last step restarts the sinks' clocks

  // Capture is not restarted by anything; the amplitude slider restarts the
  // output, and the tone is heard again.
  OutputRecorder recorder;
  W().TrackBar1->SetPosition(100);
  EXPECT_TRUE(W().AudioOut1->Active()) << W().AudioOut1->ErrorText();
  const int64_t target = W().AudioOut1->FilledBuffers() + 8;
  ASSERT_TRUE(RunEventsUntil([&] { return W().AudioOut1->FilledBuffers() >= target; }, 10));
  const std::vector<int16_t> heard = recorder.Stop();
  int loudest = 0;
  for (int16_t sample : heard)
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  EXPECT_EQ(loudest, 10000) << "the tone at amplitude 10000 did not come back";
}
