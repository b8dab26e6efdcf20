#pragma once
// The message timer: fires OnTimer every Interval ms while Enabled. Changing
// the interval of an enabled timer starts the wait anew.

#include <QObject>
#include <QTimer>
#include <functional>

class TTimer : public QObject {
  Q_OBJECT
public:
  explicit TTimer(QObject *Parent);
  bool Enabled() const { return Enabled_; }
  void SetEnabled(bool Enabled);
  int Interval() const { return Interval_; }
  void SetInterval(int Interval);
  std::function<void()> OnTimer;
  // For tests: the underlying timer, to fire it without waiting.
  QTimer &Timer() { return Timer_; }

private:
  void Restart();
  QTimer Timer_;
  bool Enabled_ = true;
  int Interval_ = 1000;
};
