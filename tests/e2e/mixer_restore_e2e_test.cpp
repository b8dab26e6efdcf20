// The program changes the desktop's mixer while it runs and puts every value
// back when it ends, whether its window is closed or it is asked to end by a
// signal. The real program runs as a process of its own on the private sound
// server; the server's volumes and mute switches are read with pactl.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

#include "audio/pulse/pulse_volume.h"
#include "measure/level_switching.h"

#include "tests/device/sound_server_tools.h"
#include "tests/e2e/started_program.h"
#include "tests/e2e/window_close.h"

namespace {

// What the program may touch on the server, in the server's own units
// (65536 = 100 %).
struct ServerMixer {
  std::vector<int> Output;  // the default sink's channels (one: it is mono)
  std::vector<int> Line;    // the default source's channels, left and right
  bool OutputMuted = false;
  bool LineMuted = false;
  bool operator==(const ServerMixer &) const = default;
};

QString PactlText(const QStringList &Arguments) {
  QProcess pactl;
  pactl.start("pactl", Arguments);
  pactl.waitForFinished(5000);
  return QString::fromUtf8(pactl.readAllStandardOutput());
}

std::vector<int> Channels(const QString &Text) {
  std::vector<int> values;
  QRegularExpressionMatchIterator match = QRegularExpression(R"([\w-]+: (\d+) /)").globalMatch(Text);
  while (match.hasNext())
    values.push_back(match.next().captured(1).toInt());
  return values;
}

ServerMixer ReadServerMixer() {
  return {Channels(PactlText({"get-sink-volume", "tz4_out"})),
          Channels(PactlText({"get-source-volume", "tz4_line.monitor"})),
          PactlText({"get-sink-mute", "tz4_out"}).contains("yes"),
          PactlText({"get-source-mute", "tz4_line.monitor"}).contains("yes")};
}

std::string Describe(const ServerMixer &M) {
  std::string text = "output";
  for (int v : M.Output)
    text += " " + std::to_string(v);
  text += M.OutputMuted ? " (muted), line" : ", line";
  for (int v : M.Line)
    text += " " + std::to_string(v);
  return text + (M.LineMuted ? " (muted)" : "");
}

// Streams of clients other than the two recorders the test server keeps.
int ProgramStreams() {
  return PactlText({"list", "short", "sink-inputs"}).count('\n') +
         PactlText({"list", "short", "source-outputs"}).count('\n') - 2;
}

constexpr int ServerFull = 65536;
constexpr int StreamsOfTheProgram = 2;  // one playback and one capture stream

struct EndingCase {
  const char *Name;
  std::function<bool(qint64 Pid)> End;
  // How the process ends: a plain exit with status 0, or by this signal.
  int EndedBySignal = 0;
};

// A signal that ends with a core leaves none behind here.
void NoCoreFiles() {
  const rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

}  // namespace

TEST(MixerRestore, EveryValueTheProgramChangedIsBackWhenItEnds) {
  REQUIRE_TEST_SOUND_SERVER();
  const EndingCase cases[] = {
      {"closing the window", [](qint64 Pid) { return AskWindowToClose(Pid); }},
      {"SIGTERM", [](qint64 Pid) { return ::kill(static_cast<pid_t>(Pid), SIGTERM) == 0; }},
      // Put back like SIGTERM, then ended as SIGQUIT ends a process.
      {"SIGQUIT", [](qint64 Pid) { return ::kill(static_cast<pid_t>(Pid), SIGQUIT) == 0; },
       SIGQUIT},
  };
  NoCoreFiles();
  for (const EndingCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Odd values, none of which start-up would leave: a quiet output, a
    // line recorded at different levels left and right, a muted line.
    ASSERT_TRUE(Pactl({"set-sink-volume", "tz4_out", "19661"}));
    ASSERT_TRUE(Pactl({"set-source-volume", "tz4_line.monitor", "26214", "31457"}));
    ASSERT_TRUE(Pactl({"set-sink-mute", "tz4_out", "0"}));
    ASSERT_TRUE(Pactl({"set-source-mute", "tz4_line.monitor", "1"}));
    const ServerMixer found = ReadServerMixer();
    ASSERT_EQ(found.Output, std::vector<int>{19661});
    ASSERT_EQ(found.Line, (std::vector<int>{26214, 31457}));

    StartedProgram program(QStringList{});
    ASSERT_TRUE(program.Started());
    const qint64 pid = program.Pid();

    // Start-up routes the line input at full level and the output at full
    // volume; the mute switches are not the program's business.
    const ServerMixer routed = {{ServerFull}, {ServerFull, ServerFull}, false, true};
    EXPECT_TRUE(PollUntil([&] { return ReadServerMixer() == routed; }, 15))
        << "after start-up: " << Describe(ReadServerMixer());
    EXPECT_TRUE(PollUntil([&] { return HasClosableWindow(pid); }, 15)) << "no window";
    EXPECT_TRUE(PollUntil([] { return ProgramStreams() == StreamsOfTheProgram; }, 15))
        << "the program's streams are not running";

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(c.End(pid));
    const bool ended = program.Process().waitForFinished(10000);
    const qint64 closing = clock.elapsed();
    if (!ended) {
      program.Process().kill();
      program.Process().waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the program did not end";
    // The time from the request to the end, for the record; timings are
    // measured, not asserted, in a test on a shared machine.
    std::printf("[ measured ] %s: request to process end %lld ms\n", c.Name,
                static_cast<long long>(closing));
    if (c.EndedBySignal == 0) {
      EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.Process().exitCode(), 0);
    } else {
      EXPECT_EQ(program.Process().exitStatus(), QProcess::CrashExit);
      EXPECT_EQ(program.Process().exitCode(), c.EndedBySignal);
    }
    EXPECT_EQ(ReadServerMixer(), found) << "after the end: " << Describe(ReadServerMixer())
                                        << "\nfound: " << Describe(found)
                                        << "\nprogram output: "
                                        << program.Output();
  }
  ResetServerVolumes();
  Pactl({"set-source-mute", "tz4_line.monitor", "0"});
}

// On a PipeWire desktop the streams talk to the daemon and the mixer to its
// pulse service, which can restart on its own while the streams run on. The
// mixer comes back with it: the sign shows while it is away, a level switch
// after the return reaches the server, and the end puts back what the
// program found.
TEST(MixerRestore, TheMixerComesBackWhenThePulseServiceRestarts) {
  REQUIRE_TEST_SOUND_SERVER();
  const QString restarted = qEnvironmentVariable("TZ4_TEST_SOUND_SERVER_RESTARTED");
  const char *control = std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL");
  if (qEnvironmentVariable("TZ4_TEST_PIPEWIRE").isEmpty() || restarted.isEmpty() || !control)
    GTEST_SKIP() << "needs the private PipeWire stack";
  ASSERT_TRUE(Pactl({"set-source-mute", "tz4_line.monitor", "0"}));
  ASSERT_TRUE(Pactl({"set-sink-volume", "tz4_out", "30%"}));
  ASSERT_TRUE(Pactl({"set-source-volume", "tz4_line.monitor", "40%"}));
  const ServerMixer found = ReadServerMixer();

  StartedProgram program(QStringList{});
  ASSERT_TRUE(program.Started());
  const qint64 pid = program.Pid();
  const ServerMixer routed = {{ServerFull}, {ServerFull, ServerFull}, false, false};
  ASSERT_TRUE(PollUntil([&] { return ReadServerMixer() == routed; }, 15))
      << "after start-up: " << Describe(ReadServerMixer());
  ASSERT_TRUE(PollUntil([&] { return HasClosableWindow(pid); }, 15)) << "no window";
  ASSERT_TRUE(PollUntil([&] { return WindowCaption(pid).find(" — ") == std::string::npos; }, 15))
      << WindowCaption(pid);

  // The pulse service dies and its service starts it again; the daemon and
  // the program's streams run on.
  QFile::remove(restarted);
  ASSERT_EQ(::kill(static_cast<pid_t>(std::atol(control)), SIGRTMIN + 1), 0);
  std::string signShown;
  EXPECT_TRUE(PollUntil([&] {
    const std::string caption = WindowCaption(pid);
    if (caption.find("bez mixéru") != std::string::npos)
      signShown = caption;
    return QFile::exists(restarted) && !signShown.empty() &&
           caption.find(" — ") == std::string::npos;
  }, 30)) << "caption: " << WindowCaption(pid) << "\n" << program.Output();
  std::printf("[ measured ] sign while the pulse service was away: %s\n", signShown.c_str());

  // A loud voltage after the return lowers the recording level of both
  // channels on the server, as the readings' calibration then assumes.
  std::vector<int16_t> loud(2 * 44100 * 20);
  for (size_t m = 0; m < loud.size() / 2; ++m) {
    loud[2 * m] = (m / 50) % 2 ? 32000 : -32000;
    loud[2 * m + 1] = 1000;
  }
  const int lowered = static_cast<int>(ServerVolume(LoweredInputLevel.LineValue));
  {
    LinePlayer player(loud);
    EXPECT_TRUE(PollUntil([&] {
      const ServerMixer now = ReadServerMixer();
      return now.Line.size() == 2 && std::abs(now.Line[0] - lowered) <= 2 &&
             std::abs(now.Line[1] - lowered) <= 2 && now.Output == routed.Output;
    }, 20)) << "after the return: " << Describe(ReadServerMixer()) << ", both expected "
            << lowered << "\n" << program.Output();
    std::printf("[ measured ] after the return, a loud input: %s\n",
                Describe(ReadServerMixer()).c_str());
  }

  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(program.Process().waitForFinished(10000));
  EXPECT_EQ(ReadServerMixer(), found) << "after the end: " << Describe(ReadServerMixer())
                                      << "\nfound: " << Describe(found) << "\n"
                                      << program.Output();
  std::printf("[ measured ] found %s; after the end %s\n", Describe(found).c_str(),
              Describe(ReadServerMixer()).c_str());
  ResetServerVolumes();
}
