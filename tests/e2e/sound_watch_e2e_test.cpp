// The real program's watch over its sound on the private server: a line input
// whose device is suspended stops delivering without a word, and the readings
// go to zero with the sign until it runs again; a line input that vanishes
// or a new default makes the server move a recording that follows the default,
// which is no warning; a chosen input the recording was moved away from is
// named in the sign.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <sstream>

#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/server_return_steps.h"
#include "tests/e2e/test_server_control.h"

namespace {

QString Sign(TForm1 &Window) {
  const QString caption = Window.windowTitle();
  const int dash = caption.indexOf(QStringLiteral(" — "));
  return dash < 0 ? QString() : caption.mid(dash + 3);
}

// A steady signal on both channels for the whole test.
std::vector<int16_t> SteadyLine() {
  return LineSignal({{{ChannelWave::Sine, 8000, 1000}, {ChannelWave::Sine, 8000, 1000}, 60}});
}

}  // namespace

class SoundWatch : public LiveProgram {
protected:
  void TearDown() override {
    LiveProgram::TearDown();
    // The sinks as the server started: a test may have suspended or removed
    // one, or made another source the default.
    RestoreSinks();
    Pactl({"set-default-source", "tz4_line.monitor"});
  }
  // The line input's sink goes; the server moves its recorders to the
  // output's monitor, its fallback.
  static void RemoveLineSink() {
    std::string module;
    std::istringstream modules(PactlOutput({"list", "short", "modules"}));
    for (std::string row; std::getline(modules, row);)
      if (row.find("sink_name=tz4_line") != std::string::npos)
        module = row.substr(0, row.find('\t'));
    if (module.empty() && QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pipewire-0")) {
      // The PipeWire stack's sinks are the daemon's own objects, as a card's
      // are: destroyed, not unloaded.
      QProcess destroy;
      destroy.start("pw-cli", {"destroy", "tz4_line"});
      ASSERT_TRUE(destroy.waitForFinished(5000));
      ASSERT_EQ(destroy.exitCode(), 0) << destroy.readAllStandardError().toStdString();
    } else {
      ASSERT_FALSE(module.empty()) << "the line input's module was not found";
      ASSERT_TRUE(Pactl({"unload-module", QString::fromStdString(module)}));
    }
  }
  // The sinks as the server started.
  static void RestoreSinks() {
    RestoreTestServer();
    if (PactlOutput({"list", "short", "sinks"}).find("tz4_line") == std::string::npos) {
      StopTestServer();
      StartTestServer();
    } else {
      Pactl({"suspend-sink", "tz4_line", "0"});
    }
  }
  // The index of this process's recording stream on the server, as
  // "pactl move-source-output" takes it: by process id where the pulse
  // protocol carries it, else (a native PipeWire stream) by its node's name.
  static std::string OwnRecordingStream() {
    const std::string pid = "application.process.id = \"" +
                            std::to_string(QCoreApplication::applicationPid()) + "\"";
    std::istringstream list(PactlOutput({"list", "source-outputs"}));
    std::string index;
    for (std::string row; std::getline(list, row);) {
      if (row.rfind("Source Output #", 0) == 0)
        index = row.substr(15);
      else if (row.find(pid) != std::string::npos ||
               row.find("node.name = \"tz4panel.input\"") != std::string::npos)
        return index;
    }
    return {};
  }
  static std::string PactlOutput(const QStringList &Arguments) {
    QProcess pactl;
    pactl.start("pactl", Arguments);
    pactl.waitForFinished(5000);
    return pactl.readAllStandardOutput().toStdString();
  }
};

TEST_F(SoundWatch, ASuspendedLineInputReadsZeroWithTheSignUntilItRunsAgain) {
  // PipeWire's pulse service did not stop the monitor's buffers when its sink
  // was suspended (in our trials the readings fell to zero with silence, and
  // the player into the sink did not recover): there is no stall to watch.
  if (QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pipewire-0"))
    GTEST_SKIP() << "a suspended sink does not stall its monitor on PipeWire";
  LinePlayer line(SteadyLine());
  ASSERT_TRUE(P().RunUntilAfterPass([&] { return S().VoltageValue > 0 && Sign(W()).isEmpty(); }, 15))
      << "no reading from the line input";

  ASSERT_TRUE(Pactl({"suspend-sink", "tz4_line", "1"}));
  EXPECT_TRUE(P().RunUntilAfterPass(
      [&] { return S().VoltageValue == 0 && S().CurrentValue == 0 && !Sign(W()).isEmpty(); }, 3))
      << "after 3 s: " << S().VoltageValue << " mV, sign \"" << Sign(W()).toStdString() << "\"";
  EXPECT_EQ(Sign(W()), "bez zvuku: ze vstupu nepřichází zvuk");
  EXPECT_EQ(W().Panel2->Caption(), "0.00 V");

  ASSERT_TRUE(Pactl({"suspend-sink", "tz4_line", "0"}));
  EXPECT_TRUE(P().RunUntilAfterPass([&] { return S().VoltageValue > 0 && Sign(W()).isEmpty(); }, 10))
      << "the readings did not come back: sign \"" << Sign(W()).toStdString() << "\"";
}

// With the input left on "výchozí" the recording follows the server's
// default source, as the user asked: a new default, set by hand or taken by
// the server when the line input's device vanished, is no warning.
TEST_F(SoundWatch, FollowingTheDefaultInputIsNoWarning) {
  for (const bool vanish : {false, true}) {
    SCOPED_TRACE(vanish ? "the default input vanishes" : "a new default input is set");
    ASSERT_TRUE(P().RunUntilAfterPass([&] { return Sign(W()).isEmpty(); }, 15));
    if (vanish)
      RemoveLineSink();
    else
      ASSERT_TRUE(Pactl({"set-default-source", "tz4_out.monitor"}));
    QString warned;
    const bool moved = P().RunUntilAfterPass(
        [&] {
          if (Sign(W()).contains(QStringLiteral("jiný vstup")))
            warned = Sign(W());
          return W().AudioIn1->DeviceInUse().find("tz4_out") != std::string::npos;
        },
        5);
    EXPECT_TRUE(moved) << "recording from " << W().AudioIn1->DeviceInUse();
    // A few more buffers: the sign stays as it was.
    P().RunUntilAfterPass(
        [&] {
          if (Sign(W()).contains(QStringLiteral("jiný vstup")))
            warned = Sign(W());
          return false;
        },
        1);
    EXPECT_TRUE(warned.isEmpty()) << "warned: " << warned.toStdString();
    EXPECT_EQ(Sign(W()), "");
    // The next round starts from the line input as the default again.
    RestoreSinks();
    ASSERT_TRUE(Pactl({"set-default-source", "tz4_line.monitor"}));
  }
}

// A device chosen in the settings that the server (or someone in the
// desktop's sound settings) moved the recording away from is named.
TEST_F(SoundWatch, ARecordingMovedOffAChosenInputIsNamed) {
  // A native PipeWire stream names its chosen device as its target, and the
  // session manager did not always carry out a move by pactl against it (in
  // our trials one move in six left the stream where it was, with no move
  // to report): the move cannot be made at will there.
  if (QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pipewire-0"))
    GTEST_SKIP() << "a move by pactl is not reliably carried out for a native PipeWire stream";
  W().ChooseInputDevice("tz4_line.monitor");
  ASSERT_TRUE(P().RunUntilAfterPass(
      [&] { return Sign(W()).isEmpty() && W().AudioIn1->DeviceInUse().find("tz4_line") != std::string::npos; },
      15));
  // The stream reopened on the chosen device: let the session finish linking
  // it before it is moved, or the session's own link would come after.
  P().RunUntilAfterPass([] { return false; }, 1);
  const std::string stream = OwnRecordingStream();
  ASSERT_FALSE(stream.empty()) << "the program's recording stream was not found";
  ASSERT_TRUE(Pactl({"move-source-output", QString::fromStdString(stream), "tz4_out.monitor"}));
  EXPECT_TRUE(P().RunUntilAfterPass([&] { return Sign(W()).startsWith("měří se jiný vstup: "); }, 5))
      << "sign \"" << Sign(W()).toStdString() << "\", recording from " << W().AudioIn1->DeviceInUse();
  std::printf("[ measured ] sign: %s\n", Sign(W()).toStdString().c_str());
  W().ChooseInputDevice("");
}
