#pragma once
// A window destroyed from outside (another X client destroying it, as
// `xdotool windowclose` does) leaves Qt with a widget on a window that is no
// more, and the process would run on with nothing on screen. This watch ends
// the event loop instead, so that the program ends as when its window is
// closed: its clean-up (the mixer put back) runs.

#include <QAbstractNativeEventFilter>

class QWidget;

class WindowDestroyedWatch : public QAbstractNativeEventFilter {
public:
  explicit WindowDestroyedWatch(QWidget &Window);
  ~WindowDestroyedWatch() override;

  bool nativeEventFilter(const QByteArray &EventType, void *Message, qintptr *Result) override;

private:
  QWidget &Window_;
};
