// No sound library can hold the program up: the real program, as a process of
// its own, on each sound path the private server offers, with the server
// killed or stopped (SIGSTOP) while the program runs or just before it is
// asked to end. The window keeps answering, the sign shows (the readings are
// zero from the same moment), and SIGTERM ends the process promptly.
// Also: a second start on the same sound server leaves the first one and the
// mixer alone.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <functional>

#include "app/process/single_instance.h"
#include "audio/alsa/alsa_mixer.h"
#include "audio/pulse/pulse_mixer.h"
#include "tests/device/sound_server_tools.h"
#include "tests/e2e/test_server_control.h"
#include "tests/e2e/window_close.h"

namespace {

constexpr qint64 OutputCap = 4000;  // bytes of the program's output kept for a report
// What the tests claim about the end: far below the endless hang of a stuck
// call, with room for a loaded machine. The figure measured is printed.
constexpr qint64 EndBoundMs = 1500;
// The watchdog calls a stall after about 0.9 s; a loss is told at once.
constexpr double SignBoundSeconds = 3;

QString Runtime() { return qEnvironmentVariable("XDG_RUNTIME_DIR"); }

// The process listening on the Unix socket at Path: the socket's inode from
// /proc/net/unix, then the process holding it.
pid_t SocketOwner(const QString &Path) {
  QFile table("/proc/net/unix");
  if (!table.open(QIODevice::ReadOnly))
    return -1;
  QString inode;
  for (const QString &line : QString::fromUtf8(table.readAll()).split('\n')) {
    const QStringList f = line.simplified().split(' ');
    // Flags 00010000: a listening socket.
    if (f.size() >= 8 && f[7] == Path && f[3] == "00010000")
      inode = f[6];
  }
  if (inode.isEmpty())
    return -1;
  const QString wanted = "socket:[" + inode + "]";
  for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
    if (pid.toInt() <= 0)
      continue;
    // Qt reads "socket:[N]" as a path relative to the link's folder.
    for (const QFileInfo &fd : QDir("/proc/" + pid + "/fd").entryInfoList(QDir::System))
      if (fd.symLinkTarget().endsWith("/" + wanted))
        return pid.toInt();
  }
  return -1;
}

// The pulse service: PipeWire's writes its process id, PulseAudio's test
// server does not.
pid_t PulseServicePid() {
  QFile file(Runtime() + "/pulse/pid");
  if (file.open(QIODevice::ReadOnly)) {
    const int pid = QString::fromUtf8(file.readAll()).trimmed().toInt();
    if (pid > 0 && ::kill(pid, 0) == 0)
      return pid;
  }
  return SocketOwner(Runtime() + "/pulse/native");
}

// Native: libpulse; PipeWireNative: the native PipeWire streams (the
// program's own choice on the PipeWire stack).
// The test stack's daemon listens under its setup name; pipewire-0 is a
// second name for the same socket (see with_test_pipewire_server.sh).
pid_t PipeWireDaemonPid() {
  const pid_t named = SocketOwner(Runtime() + "/pipewire-0");
  return named > 0 ? named : SocketOwner(Runtime() + "/tz4-setup-core");
}

enum class SoundPath { Native, PipeWireNative, AlsaPulse, AlsaPipeWire };

struct PathCase {
  const char *Name;
  SoundPath Path;
};

// The program's environment for a path. The ALSA paths keep the program's own
// libpulse from finding the server, so that it takes ALSA's default devices,
// which a private ALSA configuration sends through a plugin to the server.
QProcessEnvironment EnvironmentFor(SoundPath Path, const QString &Folder, const QString &Plugins) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (Path == SoundPath::PipeWireNative)
    return environment;
  // Every other path finds no PipeWire daemon, so the program takes it.
  environment.insert("PIPEWIRE_REMOTE", "tz4-no-daemon-here");
  if (Path == SoundPath::Native)
    return environment;
  const QString server = environment.value("PULSE_SERVER");
  QString config;
  if (Path == SoundPath::AlsaPulse) {
    config = QString("pcm.!default { type pulse server \"%1\" }\n"
                     "ctl.!default { type pulse server \"%1\" }\n")
                 .arg(server);
  } else {
    config = QString("pcm_type.pipewire { lib \"%1/libasound_module_pcm_pipewire.so\" }\n"
                     "ctl_type.pipewire { lib \"%1/libasound_module_ctl_pipewire.so\" }\n"
                     "pcm.!default { type pipewire server \"pipewire-0\" playback_node \"-1\" "
                     "capture_node \"-1\" }\n"
                     "ctl.!default { type pipewire server \"pipewire-0\" }\n")
                 .arg(Plugins);
  }
  const QString file = Folder + "/asound.conf";
  QFile out(file);
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  out.write(config.toUtf8());
  out.close();
  environment.insert("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + file);
  environment.insert("PULSE_SERVER", "unix:" + Folder + "/no-server-here");
  return environment;
}

// The program as a process, its first output kept.
class PanelProcess {
public:
  explicit PanelProcess(const QProcessEnvironment &Environment) {
    Process_.setProcessChannelMode(QProcess::MergedChannels);
    Process_.setProcessEnvironment(Environment);
    QObject::connect(&Process_, &QProcess::readyRead, [this] {
      Output_ += Process_.readAll();
      Output_.truncate(OutputCap);
    });
    Process_.start(TZ4_PANEL_BINARY, {});
  }
  ~PanelProcess() {
    if (Process_.state() != QProcess::NotRunning) {
      Process_.kill();
      Process_.waitForFinished(5000);
    }
  }
  QProcess &Process() { return Process_; }
  qint64 Pid() const { return Process_.processId(); }
  std::string Output() {
    Output_ += Process_.readAll();
    return Output_.left(OutputCap).toStdString();
  }
  std::string Caption() const { return WindowCaption(Process_.processId()); }
  bool ShowsSign() const { return Caption().find(" — ") != std::string::npos; }

  // Milliseconds from SIGTERM to the end of the process; -1 when it did not
  // end within 10 s.
  qint64 EndBySigterm() {
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(Pid()), SIGTERM);
    if (!Process_.waitForFinished(10000))
      return -1;
    return clock.elapsed();
  }

private:
  QProcess Process_;
  QByteArray Output_;
};

// The sound server a panel on Path claims, as the program names it.
QString ClaimedServer(SoundPath Path) {
  if (Path == SoundPath::AlsaPulse || Path == SoundPath::AlsaPipeWire)
    return QString::fromStdString(AlsaMixer().Owner());
  return QString::fromStdString(PulseMixer().Owner());
}

// How long the running window takes to answer a request (the one a second
// start sends); -1 without an answer within two seconds.
qint64 WindowAnswerMs(SoundPath Path) {
  SingleInstance probe(ClaimedServer(Path), SingleInstance::RuntimeDirectory());
  QElapsedTimer clock;
  clock.start();
  return probe.AskRunningToRaise() ? clock.elapsed() : -1;
}

bool PipeWireStack() { return QFile::exists(Runtime() + "/pipewire-0"); }

}  // namespace

TEST(NeverStuck, NoKilledOrStoppedServerHoldsTheWindowOrTheEnd) {
  REQUIRE_TEST_SOUND_SERVER();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  std::vector<PathCase> paths = {{"native pulse", SoundPath::Native},
                                 {"ALSA via the pulse plugin", SoundPath::AlsaPulse}};
  QString plugins;
  if (PipeWireStack()) {
    // The program takes native streams wherever a PipeWire daemon answers,
    // and PipeWire's ALSA plugin needs that daemon: the program no longer
    // reaches the plugin, and the daemon's faults are met by the native
    // streams.
    paths.push_back({"native PipeWire", SoundPath::PipeWireNative});
  }
  struct Fault {
    const char *Name;
    int Signal;
  };
  const Fault faults[] = {{"server killed", SIGKILL}, {"server stopped", SIGSTOP}};
  for (const PathCase &path : paths) {
    for (const Fault &fault : faults) {
      for (const bool running : {true, false}) {
        const std::string name = std::string(path.Name) + ", " + fault.Name +
                                 (running ? ", while running" : ", at the end");
        SCOPED_TRACE(name);
        if (!TestServerAnswers())
          ASSERT_TRUE(StartTestServer());
        ResetServerVolumes();
        PanelProcess panel(EnvironmentFor(path.Path, folder.path(), plugins));
        ASSERT_TRUE(panel.Process().waitForStarted(5000));
        ASSERT_TRUE(PollUntil([&] { return !panel.Caption().empty() && !panel.ShowsSign(); }, 20))
            << "no window with sound: " << panel.Caption() << "\n" << panel.Output();
        ASSERT_GE(WindowAnswerMs(path.Path), 0) << "the window does not answer before the fault";
        // The server the path talks to: PipeWire itself under its ALSA plugin
        // and under the native streams.
        const pid_t server = path.Path == SoundPath::AlsaPipeWire ||
                                     path.Path == SoundPath::PipeWireNative
                                 ? PipeWireDaemonPid()
                                 : PulseServicePid();
        ASSERT_GT(server, 0) << "server process not found";
        ASSERT_EQ(::kill(server, fault.Signal), 0);

        if (running) {
          QElapsedTimer clock;
          clock.start();
          EXPECT_TRUE(PollUntil([&] { return panel.ShowsSign(); }, SignBoundSeconds))
              << "no sign (readings not at zero) " << SignBoundSeconds << " s after the fault";
          std::printf("[ measured ] %s: sign after %lld ms: %s\n", name.c_str(),
                      static_cast<long long>(clock.elapsed()), panel.Caption().c_str());
          const qint64 answer = WindowAnswerMs(path.Path);
          EXPECT_GE(answer, 0) << "the window does not answer";
          std::printf("[ measured ] %s: window answers in %lld ms\n", name.c_str(),
                      static_cast<long long>(answer));
        }
        const qint64 end = panel.EndBySigterm();
        std::printf("[ measured ] %s: SIGTERM to process end %lld ms\n", name.c_str(),
                    static_cast<long long>(end));
        EXPECT_GE(end, 0) << "the program did not end\n" << panel.Output();
        EXPECT_LE(end, EndBoundMs) << panel.Output();
        EXPECT_EQ(panel.Process().exitCode(), 0) << panel.Output();

        if (fault.Signal == SIGSTOP) {
          ::kill(server, SIGCONT);
        } else {
          ASSERT_TRUE(StartTestServer());
        }
      }
    }
  }
  ResetServerVolumes();
}

TEST(NeverStuck, ASecondStartLeavesTheFirstPanelAndTheMixerAlone) {
  REQUIRE_TEST_SOUND_SERVER();
  if (!TestServerAnswers())
    ASSERT_TRUE(StartTestServer());
  ASSERT_TRUE(SetServerVolumes(30));
  ASSERT_TRUE(Pactl({"set-source-volume", "tz4_line.monitor", "40%"}));
  const ServerVolumes found = ReadServerVolumes();
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

  PanelProcess first(environment);
  ASSERT_TRUE(PollUntil([&] { return !first.Caption().empty(); }, 20)) << first.Output();
  // Start-up routes both at full volume.
  ASSERT_TRUE(PollUntil([&] { return ReadServerVolumes().Output == std::vector<int>{65536}; }, 15));
  const ServerVolumes routed = ReadServerVolumes();

  // The same display, and the same display under another name (each once
  // had a lock of its own): one sound server, one panel.
  QProcessEnvironment otherName = environment;
  otherName.insert("DISPLAY", "unix" + environment.value("DISPLAY"));
  for (const QProcessEnvironment &e : {environment, otherName}) {
    SCOPED_TRACE(e.value("DISPLAY").toStdString());
    PanelProcess second(e);
    ASSERT_TRUE(second.Process().waitForFinished(15000)) << "the second start did not end";
    EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.Process().exitCode(), 0) << second.Output();
    EXPECT_NE(second.Output().find("a panel already runs on this sound server"), std::string::npos)
        << second.Output();
    EXPECT_EQ(first.Process().state(), QProcess::Running);
    EXPECT_EQ(ReadServerVolumes().Output, routed.Output) << "the second start touched the mixer";
    EXPECT_EQ(ReadServerVolumes().Line, routed.Line);
  }

  EXPECT_GE(first.EndBySigterm(), 0);
  EXPECT_EQ(ReadServerVolumes().Output, found.Output) << first.Output();
  EXPECT_EQ(ReadServerVolumes().Line, found.Line);

  // A panel killed outright leaves its claim behind; the next start is not
  // blocked by it.
  PanelProcess killed(environment);
  ASSERT_TRUE(PollUntil([&] { return !killed.Caption().empty(); }, 20)) << killed.Output();
  killed.Process().kill();
  killed.Process().waitForFinished(5000);
  PanelProcess next(environment);
  EXPECT_TRUE(PollUntil([&] { return !next.Caption().empty(); }, 20))
      << "a start after a killed panel did not open its window\n" << next.Output();
  next.EndBySigterm();
  ResetServerVolumes();
}
