#pragma once
// The widget the instruments stand on, as screen readers meet it: each
// instrument is one focusable object in place of the widgets that show it,
// present only while its display mode shows it, and the reading of the
// focused instrument is announced when it changes meaningfully, without
// flooding the listener. Unfocused instruments stay quiet: a screen reader
// speaks only for the focus.

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/accessibility/announcement_throttle.h"
#include "app/accessibility/instrument_accessible.h"
#include "app/accessibility/spoken_notice.h"

class InstrumentPanel : public QObject {
  Q_OBJECT
public:
  // At most this often the focused instrument's reading is announced.
  static constexpr int64_t AnnouncementGapMs = 2000;

  // Becomes a child of Panel; from then on Panel's accessible interface is
  // the one that offers the instruments.
  explicit InstrumentPanel(QWidget *Panel);
  // Takes the instruments with it: their readings may outlive nothing else.
  ~InstrumentPanel() override;

  // Parts are the widgets that show the instrument (meter face, caption box,
  // read-outs): they leave the tree and the instrument stands in their place.
  // Area is in Panel's coordinates. The instrument is a child of Panel.
  InstrumentObject *AddInstrument(const QString &Name, std::vector<QWidget *> Parts,
                                  std::function<InstrumentReading()> Reading,
                                  std::function<QRect()> Area);

  // Has Refresh speak Button's caption as a notice whenever it has changed
  // (the sweep's "start" turning into "stop" and back), whatever has the
  // focus.
  void AnnounceCaptionChanges(QAbstractButton *Button);

  // Panel's accessible children: the instruments shown now, then the other
  // child widgets in their stacking order.
  std::vector<QObject *> AccessibleChildren() const;

  // Shows each instrument's stand-in while its mode shows the instrument
  // (a hidden one leaves the Tab order) and lays it over its area.
  void Sync();

  // Sync, then compares the focused instrument's reading with the one told
  // last and announces a meaningful change (as a value change, on which a
  // screen reader reads the focused object again). Called after each
  // measurement pass; a change held back by the gap is announced by a timer.
  void Refresh();

  // For tests: a steady clock in milliseconds, and a receiver of the events
  // (unset, they go to QAccessible when a screen reader listens).
  std::function<int64_t()> Clock;
  std::function<void(QAccessibleEvent &)> Notify;

protected:
  // Syncs when Panel is shown: the window takes its first focus then, before
  // any measurement pass.
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  struct Instrument {
    QPointer<InstrumentObject> Object;
    std::vector<QPointer<QWidget>> Parts;
    AnnouncementThrottle Throttle{AnnouncementGapMs};
  };
  bool IsPart(const QWidget *Widget) const;
  void Announce(QAccessibleEvent &Event);
  void FocusChanged(QWidget *Now);

  struct WatchedCaption {
    QPointer<QAbstractButton> Button;
    QString Told;
  };

  QWidget *Panel_;
  std::vector<Instrument> Instruments_;
  std::vector<WatchedCaption> Captions_;
  SpokenNotice *Notice_;
  QTimer HeldBack_;
};
