#include <QApplication>

#include "app/application.h"
#include "app/controls.h"
#include "app/main_window.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  TApplication application;
  TForm1 Form1(MakeSystemAudioDevices(), application);
  Form1.show();
  return app.exec();
}
