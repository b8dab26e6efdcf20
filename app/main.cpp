#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <optional>

#include "app/accessibility/late_screen_reader.h"
#include "app/process/application.h"
#include "app/process/command_line.h"
#include "app/process/display_check.h"
#include "app/process/exit_deadline.h"
#include "app/process/headless_run.h"
#include "app/process/remote_option.h"
#include "app/process/single_instance.h"
#include "app/process/window_destroyed_watch.h"
#include "app/controls/controls.h"
#include "app/window/main_window.h"
#include "app/process/termination_signals.h"
#include "instrument/reading_record.h"
#include "instrument/settings_file.h"

namespace {

// A second start against a running panel's sound server.
int AnswerSecondStart(SingleInstance &Instance, const QString &Server, bool Unattended) {
  if (Instance.AskRunningToRaise()) {
    std::fprintf(stderr, "tz4panel: a panel already runs on this sound server (%s); its window "
                         "was brought to the front\n", qPrintable(Server));
  } else if (Unattended) {
    std::fprintf(stderr, "tz4panel: %s\n", qPrintable(AlreadyRunningText()));
  } else {
    QMessageBox::information(nullptr, QStringLiteral("tz4panel"), AlreadyRunningText());
  }
  // A log asked for was not started: a script must not take it for done.
  return Unattended ? 1 : 0;
}

}  // namespace

int main(int argc, char *argv[]) {
  // Answered before Qt looks for a display: --help, --version and a refusal
  // need none.
  QStringList early = WithoutQtOptions(ArgumentsAfterProgramName(argc, argv));
  const RemoteOption earlyRemote = TakeRemoteOption(early);
  if (!earlyRemote.Refused.isEmpty()) {
    std::fputs((RemoteRefusalText(earlyRemote.Refused) + UsageText()).toUtf8().constData(),
               stderr);
    return CommandLineUsageError;
  }
  const bool headless = TakeHeadlessOption(early);
  if (auto status = AnswerCommandLine(early))
    return *status;
  if (headless)
    return RunHeadless(argc, argv, ParseCommandLine(early).RecordFile, earlyRemote);
  if (auto status = RefuseWithoutDisplay(argc, argv))
    return *status;
  RegisterForLateScreenReaders();
  std::optional<DisplayOpenGuard> displayGuard(std::in_place);
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  displayGuard.reset();
  // Whatever Qt left that the list of its options did not foresee.
  QStringList arguments = ArgumentsAfterProgramName(argc, argv);
  const RemoteOption remote = TakeRemoteOption(arguments);
  if (auto status = AnswerCommandLine(arguments))
    return *status;
  InstallFontSubstitutes();
  // A start to log readings is unattended: nothing may wait for a click.
  const QString record = ParseCommandLine(arguments).RecordFile;
  const QtCzechTexts czechTexts;
  TApplication application;
  application.Unattended = !record.isEmpty();
  // Before the window: a signal during start-up still ends the program
  // through the window's clean-up.
  TerminationSignals terminationSignals;
  int status = 0;
  {
    AudioDevices devices = MakeSystemAudioDevices();
    // A second panel on the same sound server touches nothing: the first one
    // comes to the front instead. Its components, made but not started, go.
    const QString server = QString::fromStdString(devices.Mixer->Owner());
    SingleInstance instance(server, SingleInstance::RuntimeDirectory());
    if (!instance.Claim())
      return AnswerSecondStart(instance, server, application.Unattended);
    // An unattended log that cannot be opened ends the start here, before any
    // window or sound: nobody would see a message box.
    std::unique_ptr<QueuedCsvLog> log;
    if (!record.isEmpty() && !(log = OpenStartingReadingLog(record)))
      return 1;
    TForm1 Form1(std::move(devices), application,
                 std::make_unique<SettingsFile>(SettingsFile::StandardPath()));
    instance.RaiseOnRequest(&Form1);
    WindowDestroyedWatch destroyedWatch(Form1);
    // For unattended runs: appends to an existing log, never replaces it.
    if (log)
      Form1.Instrument().AdoptReadingLog(std::move(log), record);
    Form1.show();
    // A port that is taken is said on stderr and in the window; the program
    // runs on without remote control.
    if (remote.Requested)
      Form1.StartRemoteControl(remote.Port);
    status = terminationSignals.Received() ? 0 : app.exec();
    // The window's clean-up follows; what hangs in a sound library is left
    // behind. A signal that ends with a core (SIGQUIT) ends the same way
    // once the mixer is back.
    ArmExitDeadline(ExitLimit, status, terminationSignals.EndingSignal());
  }
  terminationSignals.EndAsSignalled();
  return status;
}
