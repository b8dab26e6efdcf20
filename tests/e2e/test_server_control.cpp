#include "tests/e2e/test_server_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Asks the test server's script to "stop" or "start". A line in its request
// pipe is never lost; a signal is the way for scripts without the pipe.
bool AskServerScript(const char *Request, int Signal) {
  if (const char *pipe = std::getenv("TZ4_TEST_SOUND_SERVER_REQUESTS")) {
    // The script holds the pipe open, so this open does not wait; one short
    // write is never split.
    const int fd = ::open(pipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      return false;
    const std::string line = std::string(Request) + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written;
  }
  const char *control = std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL");
  return control && ::kill(static_cast<pid_t>(std::atol(control)), Signal) == 0;
}

// pactl's output, or nothing when it failed.
QString PactlOutput(const QStringList &Arguments) {
  QProcess pactl;
  pactl.start("pactl", Arguments);
  if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit ||
      pactl.exitCode() != 0)
    return {};
  return QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
}

// Polls Done every 100 ms for up to Seconds, blocking (no events run).
template <typename Check>
bool WaitBlocking(Check Done, double Seconds) {
  for (int i = 0; i < Seconds * 10; ++i) {
    if (Done())
      return true;
    QThread::msleep(100);
  }
  return Done();
}

// "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: ..." -> raw values.
std::vector<int> RawVolumes(const QString &Text) {
  std::vector<int> values;
  static const QRegularExpression raw(R"(:\s*(\d+)\s*/)");
  for (auto it = raw.globalMatch(Text.section('\n', 0, 0)); it.hasNext();)
    values.push_back(it.next().captured(1).toInt());
  return values;
}

// The ends of the script's record and of the server's own logs, on stderr:
// a stop or start that went wrong says no more than that by itself.
void ShowTestServerLogs(const char *What) {
  const QString record = qEnvironmentVariable("TZ4_TEST_SOUND_SERVER_LOG");
  std::fprintf(stderr, "%s; the test server's logs:\n", What);
  if (record.isEmpty())
    return;
  const QDir folder = QFileInfo(record).dir();
  for (const QFileInfo &log : folder.entryInfoList({"*.log"}, QDir::Files, QDir::Name)) {
    QFile file(log.filePath());
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QList<QByteArray> lines = file.readAll().split('\n');
    std::fprintf(stderr, "--- %s\n", qPrintable(log.fileName()));
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - 30); i < lines.size(); ++i)
      std::fprintf(stderr, "%s\n", lines[i].constData());
  }
}

}  // namespace

bool StopTestServer() {
  if (AskServerScript("stop", SIGUSR2) && WaitBlocking([] { return !TestServerAnswers(); }, 40))
    return true;
  ShowTestServerLogs("the test server did not stop");
  return false;
}

bool StartTestServer() {
  // The script makes the sinks the defaults near the end of a start, then
  // restarts their clocks; a moment more covers that last step.
  if (AskServerScript("start", SIGUSR1) &&
      WaitBlocking([] { return PactlOutput({"get-default-source"}) == "tz4_line.monitor"; },
                   30)) {
    QThread::msleep(1000);
    return true;
  }
  ShowTestServerLogs("the test server did not start");
  return false;
}

ServerVolumes ReadServerVolumes() {
  return {RawVolumes(PactlOutput({"get-sink-volume", "tz4_out"})),
          RawVolumes(PactlOutput({"get-source-volume", "tz4_line.monitor"}))};
}

std::ostream &operator<<(std::ostream &Out, const ServerVolumes &Volumes) {
  Out << "output";
  for (const int v : Volumes.Output)
    Out << ' ' << v;
  Out << ", line";
  for (const int v : Volumes.Line)
    Out << ' ' << v;
  return Out;
}

bool SetServerVolumes(int Percent) {
  const QString volume = QString::number(Percent) + "%";
  return QProcess::execute("pactl", {"set-sink-volume", "tz4_out", volume}) == 0 &&
         QProcess::execute("pactl", {"set-source-volume", "tz4_line.monitor", volume}) == 0;
}

// The PipeWire stack stops its pulse service first and its daemon last:
// while the daemon's socket is named, native streams still meet it.
bool TestServerAnswers() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFile::exists(runtime + "/pipewire-0"))
    return true;
  return !PactlOutput({"info"}).isEmpty();
}
