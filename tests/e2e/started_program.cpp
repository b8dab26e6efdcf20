#include "tests/e2e/started_program.h"

#include <csignal>

#include "tests/device/sound_server_tools.h"

namespace {

constexpr qsizetype OutputCap = 1 << 16;  // bytes of the program's output kept

}  // namespace

StartedProgram::StartedProgram(const QStringList &Arguments, bool WithoutDisplay) {
  if (WithoutDisplay) {
    // The test runs on a virtual display; the program must not see it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(name);
    Process_.setProcessEnvironment(environment);
  }
  Process_.setProcessChannelMode(QProcess::MergedChannels);
  QObject::connect(&Process_, &QProcess::readyRead, [this] {
    Output_ += Process_.readAll();
    Output_.truncate(OutputCap);
  });
  Process_.start(TZ4_PANEL_BINARY, Arguments);
  Started_ = Process_.waitForStarted(5000);
}

StartedProgram::~StartedProgram() {
  if (Process_.state() != QProcess::NotRunning) {
    Process_.kill();
    Process_.waitForFinished(5000);
  }
}

std::string StartedProgram::Output() {
  Output_ += Process_.readAll();
  Output_.truncate(OutputCap);
  return Output_.toStdString();
}

bool StartedProgram::WaitForEnd(double Seconds) {
  return RunEventsUntil([this] { return Process_.state() == QProcess::NotRunning; }, Seconds);
}

bool StartedProgram::EndBySignal(int Signal, double Seconds) {
  // Its id is 0 once it has gone, and a signal to 0 reaches the tests.
  if (Process_.state() == QProcess::NotRunning)
    return false;
  ::kill(static_cast<pid_t>(Pid()), Signal);
  if (WaitForEnd(Seconds))
    return true;
  Process_.kill();
  Process_.waitForFinished(5000);
  return false;
}
