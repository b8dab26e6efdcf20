#pragma once
// The real program in this process: the main window on the system's sound
// devices (under the tests, the private sound server), shown on the display,
// with its error boxes recorded instead of waiting for a click.

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/process/application.h"
#include "app/window/main_window.h"
#include "audio/audio_devices.h"

class RunningProgram {
public:
  RunningProgram();
  // On the given components instead of the ones the program picks itself.
  explicit RunningProgram(AudioDevices Devices);
  // On the system's components, with the settings file at SettingsPath.
  explicit RunningProgram(const QString &SettingsPath);
  ~RunningProgram();

  TForm1 &Window() { return *Form_; }
  const ProcessState &State() const { return Form_->State(); }
  // Messages the program would have shown in its error box, in order.
  const std::vector<QString> &Errors() const { return Errors_; }
  // The messages so far, which are then forgotten (a test that expects one).
  std::vector<QString> TakeErrors() { return std::exchange(Errors_, {}); }
  // Whether the window appeared on the display.
  bool Exposed() const { return Exposed_; }

  // Runs the event loop until Done holds right after a measurement pass, that
  // is while the read-outs, the needles and the captured samples belong
  // together, or until Seconds have passed. Returns whether Done held.
  bool RunUntilAfterPass(const std::function<bool()> &Done, double Seconds);

private:
  void Show();
  TApplication Application_;
  std::vector<QString> Errors_;
  std::unique_ptr<TForm1> Form_;
  bool Exposed_ = false;
};
