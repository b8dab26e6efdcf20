#include <QApplication>

#include "app/process/application.h"
#include "app/process/command_line.h"
#include "app/controls/controls.h"
#include "app/window/main_window.h"
#include "app/process/termination_signals.h"
#include "app/window/settings_file.h"

int main(int argc, char *argv[]) {
  // --help and --version need no display: answered before Qt looks for one.
  if (auto status = AnswerHelpOrVersion(ArgumentsAfterProgramName(argc, argv)))
    return *status;
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  if (auto status = AnswerCommandLine(ArgumentsAfterProgramName(argc, argv)))
    return *status;
  InstallFontSubstitutes();
  TApplication application;
  // Before the window: a signal during start-up still ends the program
  // through the window's clean-up.
  TerminationSignals terminationSignals;
  TForm1 Form1(MakeSystemAudioDevices(), application,
               std::make_unique<SettingsFile>(SettingsFile::StandardPath()));
  Form1.show();
  return terminationSignals.Received() ? 0 : app.exec();
}
