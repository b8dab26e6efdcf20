#include "app/accessibility/instrument_panel.h"

#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <chrono>

#include "app/accessibility/instrument_panel_accessible.h"

namespace {
int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, which the gaps between
  // announcements rely on.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

InstrumentPanel::InstrumentPanel(QWidget *Panel)
    : QObject(Panel), Clock(SteadyMilliseconds), Panel_(Panel), Notice_(new SpokenNotice(Panel)) {
  HeldBack_.setSingleShot(true);
  connect(&HeldBack_, &QTimer::timeout, this, [this] { Refresh(); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) { FocusChanged(Now); });
  // This object is already a child of Panel here, which is how the factory recognises the widget
  // as one that carries instruments.
  RenewAccessibleInterface(Panel);
  Panel->installEventFilter(this);
}

bool InstrumentPanel::eventFilter(QObject *Watched, QEvent *Event) {
  if (Watched == Panel_ && Event->type() == QEvent::Show)
    Sync();
  // The event is only observed; Panel still receives it.
  return QObject::eventFilter(Watched, Event);
}

void InstrumentPanel::AnnounceCaptionChanges(QAbstractButton *Button) {
  // The present caption counts as told, so only a later change is spoken.
  Captions_.push_back({Button, Button->text()});
}

InstrumentPanel::~InstrumentPanel() {
  for (Instrument &instrument : Instruments_)
    delete instrument.Object;
}

InstrumentObject *InstrumentPanel::AddInstrument(const QString &Name, std::vector<QWidget *> Parts,
                                                 std::function<InstrumentReading()> Reading,
                                                 std::function<QRect()> Area) {
  auto *object = new InstrumentObject(Name, Panel_, std::move(Reading), std::move(Area));
  // Beneath every other control: it draws nothing and lets the mouse through.
  object->lower();
  // A later emplace_back may move the entries, so this reference is used only within the call, and
  // OnGone looks its entry up by the object's address.
  Instrument &added = Instruments_.emplace_back();
  added.Object = object;
  object->OnGone = [this](InstrumentObject *Gone) {
    for (Instrument &instrument : Instruments_)
      if (instrument.Object == Gone)
        instrument.Object = nullptr;
  };
  for (QWidget *part : Parts)
    added.Parts.emplace_back(part);
  // Reading is called here already, and Area too if the instrument is shown, so both must be ready
  // to use when the instrument is added.
  Sync();
  return object;
}

// A part that has been destroyed leaves a null pointer behind, which matches no living widget.
bool InstrumentPanel::IsPart(const QWidget *Widget) const {
  for (const Instrument &instrument : Instruments_)
    for (const QPointer<QWidget> &part : instrument.Parts)
      if (part == Widget)
        return true;
  return false;
}

std::vector<QObject *> InstrumentPanel::AccessibleChildren() const {
  std::vector<QObject *> children;
  for (const Instrument &instrument : Instruments_)
    if (instrument.Object && instrument.Object->Reading().Shown)
      children.push_back(instrument.Object);
  // The same widgets the toolkit would list, less the instruments' parts.
  for (QObject *child : Panel_->children()) {
    auto *widget = qobject_cast<QWidget *>(child);
    if (widget && !widget->isWindow() && !qobject_cast<QMenu *>(widget) &&
        !qobject_cast<InstrumentObject *>(widget) && !IsPart(widget) &&
        (widget != Notice_ || widget->isVisibleTo(Panel_)))
      children.push_back(widget);
  }
  return children;
}

// Visibility is asked relative to Panel, so the comparison also works before the window is shown.
// Geometry is updated only for shown instruments; a hidden one keeps its last place.
void InstrumentPanel::Sync() {
  for (Instrument &instrument : Instruments_) {
    InstrumentObject *object = instrument.Object;
    if (!object)
      continue;
    const bool shown = object->Reading().Shown;
    if (shown)
      object->setGeometry(object->Area());
    // Hiding the focused stand-in passes the focus on to the next control.
    if (object->isVisibleTo(Panel_) != shown)
      object->setVisible(shown);
  }
}

void InstrumentPanel::Announce(QAccessibleEvent &Event) {
  // A receiver set in Notify gets the event instead of QAccessible, not in addition to it.
  if (Notify)
    Notify(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

// Now is null when the focus leaves the program, so the object is tested first to keep a cleared
// entry from matching it. Reset also drops a held change; a timer still running for it merely
// causes one more Refresh.
void InstrumentPanel::FocusChanged(QWidget *Now) {
  // What the screen reader says on focus is the reading of that moment; the
  // next announcement is measured from it.
  for (Instrument &instrument : Instruments_)
    if (instrument.Object && instrument.Object == Now)
      instrument.Throttle.Reset(SpokenReading(instrument.Object->Reading()), Clock());
}

void InstrumentPanel::Refresh() {
  // This has to come first: hiding a focused instrument moves the focus, and the checks below must
  // see where it went.
  Sync();
  // Without a listener there is nobody to tell.
  if (!Notify && !QAccessible::isActive())
    return;
  for (WatchedCaption &caption : Captions_)
    if (caption.Button && caption.Button->text() != caption.Told) {
      caption.Told = caption.Button->text();
      Notice_->Say(caption.Told);
    }
  const int64_t now = Clock();
  std::optional<int64_t> nextRelease;
  for (Instrument &instrument : Instruments_) {
    InstrumentObject *object = instrument.Object;
    // An unfocused instrument adds no release time either, so a change held for it does not keep
    // the timer running.
    if (!object || !object->hasFocus())
      continue;
    const InstrumentReading reading = object->Reading();
    // The comparison uses the spoken text, which includes the range on a needle meter, while the
    // event carries only the number.
    if (instrument.Throttle.Offer(SpokenReading(reading), now)) {
      QAccessibleValueChangeEvent event(object, reading.Value);
      Announce(event);
    }
    // Offer has just set or cleared the hold, so a time here means that this very reading was
    // held.
    if (const std::optional<int64_t> release = instrument.Throttle.HeldUntil())
      nextRelease = std::min(nextRelease.value_or(*release), *release);
  }
  // If the last announcement was at 10000 and a change is held at 10500, release is at 12000 and
  // the timer runs for 1500 ms. It then offers the reading of that moment, not the one that was
  // held.
  if (nextRelease)
    HeldBack_.start(static_cast<int>(std::max<int64_t>(0, *nextRelease - now)));
  else
    HeldBack_.stop();
}
