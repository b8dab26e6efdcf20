#include <QApplication>

#include "app/application.h"
#include "app/controls.h"
#include "app/main_window.h"
#include "app/termination_signals.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  TApplication application;
  // Before the window: a signal during start-up still ends the program
  // through the window's clean-up.
  TerminationSignals terminationSignals;
  TForm1 Form1(MakeSystemAudioDevices(), application);
  Form1.show();
  return terminationSignals.Received() ? 0 : app.exec();
}
