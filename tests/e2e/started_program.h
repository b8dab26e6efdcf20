#pragma once
// The real program in a process of its own, on the sound server of the
// tests' own environment and with its settings file, its output kept (the
// first bytes only: a runaway program can print without end). Headless, as
// a bench computer without a desktop runs it: tz4panel --headless, its
// environment naming no display (no X, no Wayland, no Qt platform).

#include <QProcess>
#include <QStringList>
#include <string>

class StartedProgram {
public:
  // Starts tz4panel with Arguments; WithoutDisplay takes the display out of
  // its environment.
  explicit StartedProgram(const QStringList &Arguments, bool WithoutDisplay = false);
  // A program still running is killed.
  ~StartedProgram();

  bool Started() const { return Started_; }
  bool Running() const { return Process_.state() != QProcess::NotRunning; }
  QProcess &Process() { return Process_; }
  qint64 Pid() const { return Process_.processId(); }
  // What it printed on stdout and stderr so far (the first bytes only).
  std::string Output();

  // Runs events until the program has ended by itself, at most Seconds.
  bool WaitForEnd(double Seconds);
  // Sends Signal and waits for the end, at most Seconds; a program that did
  // not end is killed. Returns whether it ended after the signal (false for
  // a program that had ended before).
  bool EndBySignal(int Signal, double Seconds);

private:
  QProcess Process_;
  QByteArray Output_;
  bool Started_ = false;
};

class HeadlessProgram : public StartedProgram {
public:
  // Starts tz4panel --headless with Arguments after it.
  explicit HeadlessProgram(const QStringList &Arguments)
      : StartedProgram(QStringList{QStringLiteral("--headless")} + Arguments, true) {}
};
