#include "app/accessibility/instrument_panel.h"

#include <QMenu>
#include <algorithm>
#include <chrono>

#include "app/accessibility/instrument_panel_accessible.h"

namespace {
int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The text and the description change together when a meter changes range,
// so they are held back and let through as one.
std::string AnnouncedKey(const InstrumentReading &Reading) {
  return Reading.Text + '\n' + Reading.Description;
}
}  // namespace

InstrumentPanel::InstrumentPanel(QWidget *Panel)
    : QObject(Panel), Clock(SteadyMilliseconds), Panel_(Panel) {
  HeldBack_.setSingleShot(true);
  connect(&HeldBack_, &QTimer::timeout, this, [this] { Refresh(); });
  RenewAccessibleInterface(Panel);
}

InstrumentObject *InstrumentPanel::AddInstrument(const QString &Name, std::vector<QWidget *> Parts,
                                                 std::function<InstrumentReading()> Reading,
                                                 std::function<QRect()> Area) {
  auto *object = new InstrumentObject(Name, Panel_, std::move(Reading), std::move(Area), this);
  Instrument &added = Instruments_.emplace_back();
  added.Object = object;
  for (QWidget *part : Parts)
    added.Parts.emplace_back(part);
  return object;
}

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
    if (instrument.Object->Reading().Shown)
      children.push_back(instrument.Object);
  // The same widgets the toolkit would list, less the instruments' parts.
  for (QObject *child : Panel_->children()) {
    auto *widget = qobject_cast<QWidget *>(child);
    if (widget && !widget->isWindow() && !qobject_cast<QMenu *>(widget) && !IsPart(widget))
      children.push_back(widget);
  }
  return children;
}

void InstrumentPanel::Announce(QAccessibleEvent &Event) {
  if (Notify)
    Notify(Event);
  else
    QAccessible::updateAccessibility(&Event);
}

void InstrumentPanel::Refresh() {
  // Without a listener there is nobody to tell; the first refresh after one
  // arrives starts from what is shown then.
  if (!Notify && !QAccessible::isActive())
    return;
  const int64_t now = Clock();
  std::optional<int64_t> nextRelease;
  for (Instrument &instrument : Instruments_) {
    const InstrumentReading reading = instrument.Object->Reading();
    if (!instrument.Known || reading.Shown != instrument.Announced.Shown) {
      if (instrument.Known) {
        QAccessibleEvent event(instrument.Object, reading.Shown ? QAccessible::ObjectCreated
                                                                : QAccessible::ObjectDestroyed);
        Announce(event);
      }
      instrument.Known = true;
      instrument.Announced = reading;
      instrument.Throttle.Reset(AnnouncedKey(reading));
      continue;
    }
    if (!reading.Shown)
      continue;
    if (instrument.Throttle.Offer(AnnouncedKey(reading), now)) {
      if (reading.Text != instrument.Announced.Text) {
        QAccessibleValueChangeEvent event(instrument.Object, reading.Value);
        Announce(event);
      }
      if (reading.Description != instrument.Announced.Description) {
        QAccessibleEvent event(instrument.Object, QAccessible::DescriptionChanged);
        Announce(event);
      }
      instrument.Announced = reading;
    }
    if (const std::optional<int64_t> release = instrument.Throttle.HeldUntil())
      nextRelease = std::min(nextRelease.value_or(*release), *release);
  }
  if (nextRelease)
    HeldBack_.start(static_cast<int>(std::max<int64_t>(0, *nextRelease - now)));
  else
    HeldBack_.stop();
}
