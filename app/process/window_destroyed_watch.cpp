#include "app/process/window_destroyed_watch.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <cstdio>

namespace {

// The X protocol's DestroyNotify event as it comes off the wire (the layout of
// the protocol, not of a library): the code, a pad byte, the sequence number,
// the window whose children are watched, and the window destroyed.
struct DestroyNotifyEvent {
  uint8_t ResponseType;
  uint8_t Pad;
  uint16_t Sequence;
  uint32_t Event;
  uint32_t Window;
};
constexpr uint8_t DestroyNotify = 17;
// The top bit of the code marks an event sent by another client.
constexpr uint8_t SentEventBit = 0x80;

}  // namespace

WindowDestroyedWatch::WindowDestroyedWatch(QWidget &Window) : Window_(Window) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDestroyedWatch::~WindowDestroyedWatch() {
  if (QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowDestroyedWatch::nativeEventFilter(const QByteArray &EventType, void *Message,
                                             qintptr *) {
  if (EventType != "xcb_generic_event_t" || !Message)
    return false;
  const auto *event = static_cast<const DestroyNotifyEvent *>(Message);
  if ((event->ResponseType & ~SentEventBit) != DestroyNotify)
    return false;
  if (!Window_.testAttribute(Qt::WA_WState_Created) ||
      event->Window != static_cast<uint32_t>(Window_.winId()))
    return false;
  std::fprintf(stderr, "tz4panel: the window was destroyed from outside; ending\n");
  QCoreApplication::exit(0);
  return false;
}
