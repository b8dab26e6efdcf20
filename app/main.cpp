#include <QApplication>

#include "app/process/application.h"
#include "app/process/command_line.h"
#include "app/controls/controls.h"
#include "app/window/main_window.h"
#include "app/process/termination_signals.h"

int main(int argc, char *argv[]) {
  // Answered before Qt looks for a display: --help, --version and a refusal
  // need none.
  if (auto status = AnswerCommandLine(WithoutQtOptions(ArgumentsAfterProgramName(argc, argv))))
    return *status;
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  // Whatever Qt left that the list of its options did not foresee.
  if (auto status = AnswerCommandLine(ArgumentsAfterProgramName(argc, argv)))
    return *status;
  InstallFontSubstitutes();
  TApplication application;
  // Before the window: a signal during start-up still ends the program
  // through the window's clean-up.
  TerminationSignals terminationSignals;
  TForm1 Form1(MakeSystemAudioDevices(), application);
  Form1.show();
  return terminationSignals.Received() ? 0 : app.exec();
}
