#pragma once
// The real program as a bench computer without a desktop runs it:
// tz4panel --headless in a process of its own whose environment names no
// display (no X, no Wayland, no Qt platform), on the sound server of the
// tests' own environment and with its settings file.

#include <QProcess>
#include <QStringList>
#include <string>

class HeadlessProgram {
public:
  // Starts tz4panel --headless with Arguments after it.
  explicit HeadlessProgram(const QStringList &Arguments);
  // A program still running is killed.
  ~HeadlessProgram();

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
