#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "app/accessibility/late_screen_reader.h"
#include "app/process/application.h"
#include "app/process/command_line.h"
#include "app/process/display_check.h"
#include "app/process/exit_deadline.h"
#include "app/process/remote_option.h"
#include "app/process/single_instance.h"
#include "app/process/window_destroyed_watch.h"
#include "app/controls/controls.h"
#include "app/window/main_window.h"
#include "app/process/termination_signals.h"
#include "app/window/settings_file.h"

int main(int argc, char *argv[]) {
  // Answered before Qt looks for a display: --help, --version and a refusal
  // need none.
  QStringList early = WithoutQtOptions(ArgumentsAfterProgramName(argc, argv));
  if (const RemoteOption remote = TakeRemoteOption(early); !remote.Refused.isEmpty()) {
    std::fputs((RemoteRefusalText(remote.Refused) + UsageText()).toUtf8().constData(), stderr);
    return CommandLineUsageError;
  }
  if (auto status = AnswerCommandLine(early))
    return *status;
  if (auto status = RefuseWithoutDisplay(argc, argv))
    return *status;
  RegisterForLateScreenReaders();
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  // Whatever Qt left that the list of its options did not foresee.
  QStringList arguments = ArgumentsAfterProgramName(argc, argv);
  const RemoteOption remote = TakeRemoteOption(arguments);
  if (auto status = AnswerCommandLine(arguments))
    return *status;
  InstallFontSubstitutes();
  // A second panel on the same display touches nothing: the first one comes
  // to the front instead.
  SingleInstance instance(SingleInstance::CurrentDisplay(), SingleInstance::RuntimeDirectory());
  if (!instance.Claim()) {
    if (!instance.AskRunningToRaise())
      QMessageBox::information(nullptr, QStringLiteral("tz4panel"), AlreadyRunningText());
    return 0;
  }
  TApplication application;
  // Before the window: a signal during start-up still ends the program
  // through the window's clean-up.
  TerminationSignals terminationSignals;
  TForm1 Form1(MakeSystemAudioDevices(), application,
               std::make_unique<SettingsFile>(SettingsFile::StandardPath()));
  instance.RaiseOnRequest(&Form1);
  WindowDestroyedWatch destroyedWatch(Form1);
  Form1.show();
  // For unattended runs: appends to an existing log, never replaces it.
  if (const QString record = ParseCommandLine(arguments).RecordFile; !record.isEmpty())
    Form1.StartReadingLog(record, true);
  // A port that is taken is said on stderr and in the window; the program
  // runs on without remote control.
  if (remote.Requested)
    Form1.StartRemoteControl(remote.Port);
  const int status = terminationSignals.Received() ? 0 : app.exec();
  // The window's clean-up follows; what hangs in a sound library is left
  // behind.
  ArmExitDeadline(ExitLimit, status);
  return status;
}
