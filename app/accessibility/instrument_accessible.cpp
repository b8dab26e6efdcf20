#include "app/accessibility/instrument_accessible.h"

#include <QWindow>

InstrumentObject::InstrumentObject(const QString &Name, QWidget *Panel,
                                   std::function<InstrumentReading()> Reading,
                                   std::function<QRect()> Area, QObject *Owner)
    : QObject(Owner), Name_(Name), Panel_(Panel), Reading_(std::move(Reading)),
      Area_(std::move(Area)) {}

InstrumentAccessible::InstrumentAccessible(InstrumentObject *Instrument)
    : QAccessibleObject(Instrument) {}

InstrumentObject *InstrumentAccessible::Instrument() const {
  return static_cast<InstrumentObject *>(object());
}

bool InstrumentAccessible::isValid() const {
  return QAccessibleObject::isValid() && Instrument()->Panel() != nullptr;
}

QWindow *InstrumentAccessible::window() const {
  QWidget *panel = Instrument()->Panel();
  return panel ? panel->window()->windowHandle() : nullptr;
}

QAccessibleInterface *InstrumentAccessible::parent() const {
  return QAccessible::queryAccessibleInterface(Instrument()->Panel());
}

QString InstrumentAccessible::text(QAccessible::Text Kind) const {
  switch (Kind) {
  case QAccessible::Name:
    return Instrument()->Name();
  case QAccessible::Description:
    return QString::fromStdString(Instrument()->Reading().Description);
  case QAccessible::Value:
    return ReadingText();
  default:
    return QString();
  }
}

QString InstrumentAccessible::ReadingText() const {
  return QString::fromStdString(Instrument()->Reading().Text);
}

QAccessible::State InstrumentAccessible::state() const {
  QAccessible::State state;
  state.readOnly = true;
  state.invisible = !Instrument()->Reading().Shown;
  return state;
}

QRect InstrumentAccessible::rect() const {
  QWidget *panel = Instrument()->Panel();
  if (!panel)
    return QRect();
  const QRect area = Instrument()->Area();
  return QRect(panel->mapToGlobal(area.topLeft()), area.size());
}

void *InstrumentAccessible::interface_cast(QAccessible::InterfaceType Type) {
  if (Type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface *>(this);
  if (Type == QAccessible::ValueInterface)
    return static_cast<QAccessibleValueInterface *>(this);
  return nullptr;
}

QVariant InstrumentAccessible::currentValue() const { return Instrument()->Reading().Value; }

QVariant InstrumentAccessible::maximumValue() const {
  const InstrumentReading reading = Instrument()->Reading();
  return reading.FullScale ? QVariant(*reading.FullScale) : QVariant();
}
