/*
 * Runs a QTimer whose state Restart derives from the enabled flag and the interval, at
 * construction and after each real change.
 */
#include "instrument/timer_component.h"

TTimer::TTimer(QObject *Parent) : QObject(Parent) {
  Timer_.setTimerType(Qt::PreciseTimer);
  connect(&Timer_, &QTimer::timeout, this, [this] { if (OnTimer) OnTimer(); });
  Restart();
}

void TTimer::SetEnabled(bool Enabled) {
  if (Enabled == Enabled_)
    return;
  Enabled_ = Enabled;
  Restart();
}

void TTimer::SetInterval(int Interval) {
  if (Interval == Interval_)
    return;
  Interval_ = Interval;
  Restart();
}

void TTimer::Restart() {
  Timer_.stop();
  // An interval of 0 keeps the timer stopped, whereas a QTimer started with 0 would fire
  // continually.
  if (Enabled_ && Interval_ > 0)
    Timer_.start(Interval_);
}
