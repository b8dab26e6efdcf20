#pragma once
// Without a display Qt's window system plugin cannot start and the process
// aborts with advice that does not apply. Before the application object
// exists, the program looks for a display itself and, without one, says so
// in one plain line and ends.

#include <optional>
#include <string>

// The X display a name such as ":0", ":0.0" or "unix:1" stands for on this
// machine: the display number, or -1 for a name on another host (or one
// that cannot be read), which only the window system can judge.
int LocalDisplayNumber(const std::string &Name);

// argv as main receives it (Qt's own options still in it). Returns the exit
// status (1, after the line on stderr) when there is surely no display;
// nothing when the program may try. A platform chosen by the user
// (-platform, QT_QPA_PLATFORM) and a Wayland display are left to Qt.
std::optional<int> RefuseWithoutDisplay(int argc, char **argv);

// The line printed without a display.
constexpr const char *NoDisplayText = "tz4panel: no display; run it in a desktop session";

// While the application object opens the display: a display that cannot be
// opened after all (a remote one that does not answer, a screen the server
// does not have) ends the process with the same line and status 1, instead
// of Qt's abort with its advice. Qt's other messages pass as usual.
class DisplayOpenGuard {
public:
  DisplayOpenGuard();
  ~DisplayOpenGuard();
  DisplayOpenGuard(const DisplayOpenGuard &) = delete;
  DisplayOpenGuard &operator=(const DisplayOpenGuard &) = delete;
};
