#pragma once
// The widget the instruments stand on, as screen readers meet it: each
// instrument is one accessible object in place of the widgets that show it,
// present only while its display mode shows it, and its changing reading is
// announced without flooding the listener.

#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/accessibility/announcement_throttle.h"
#include "app/accessibility/instrument_accessible.h"

class InstrumentPanel : public QObject {
  Q_OBJECT
public:
  // At most this often per instrument a changed reading is announced.
  static constexpr int64_t AnnouncementGapMs = 500;

  // Becomes a child of Panel; from then on Panel's accessible interface is
  // the one that offers the instruments.
  explicit InstrumentPanel(QWidget *Panel);

  // Parts are the widgets that show the instrument (meter face, caption box,
  // read-outs): they leave the tree and the instrument stands in their place.
  // Area is in Panel's coordinates.
  InstrumentObject *AddInstrument(const QString &Name, std::vector<QWidget *> Parts,
                                  std::function<InstrumentReading()> Reading,
                                  std::function<QRect()> Area);

  // Panel's accessible children: the instruments shown now, then the other
  // child widgets in their stacking order.
  std::vector<QObject *> AccessibleChildren() const;

  // Compares every reading with the one announced last and announces the
  // changes: a reading whose text changed (value and description events) and
  // an instrument that appeared or went away. Called after each measurement
  // pass; a change held back by the gap is announced by a timer.
  void Refresh();

  // For tests: a steady clock in milliseconds, and a receiver of the events
  // (unset, they go to QAccessible when a screen reader listens).
  std::function<int64_t()> Clock;
  std::function<void(QAccessibleEvent &)> Notify;

private:
  struct Instrument {
    InstrumentObject *Object;
    std::vector<QPointer<QWidget>> Parts;
    AnnouncementThrottle Throttle{AnnouncementGapMs};
    bool Known = false;  // Announced holds what a listener was last told
    InstrumentReading Announced;
  };
  bool IsPart(const QWidget *Widget) const;
  void Announce(QAccessibleEvent &Event);

  QWidget *Panel_;
  std::vector<Instrument> Instruments_;
  QTimer HeldBack_;
};
