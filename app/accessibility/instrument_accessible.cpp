/*
 * Gives an instrument its accessible name, reading, range and place by asking the callbacks stored
 * in InstrumentObject. InstrumentAccessible keeps no copy of a reading, so two queries in a row
 * may see different measurements. The text interface inherited from AccessibleReadingText works on
 * the same reading and rectangle through ReadingText and ReadingArea.
 */
#include "app/accessibility/instrument_accessible.h"

InstrumentObject::InstrumentObject(const QString &Name, QWidget *Panel,
                                   std::function<InstrumentReading()> Reading,
                                   std::function<QRect()> Area)
    : QWidget(Panel), Name_(Name), Reading_(std::move(Reading)), Area_(std::move(Area)) {
  // With an empty paintEvent and no system background the widget leaves what lies beneath it
  // visible.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAccessibleName(Name);
}

InstrumentObject::~InstrumentObject() {
  if (OnGone)
    OnGone(this);
}

InstrumentAccessible::InstrumentAccessible(InstrumentObject *Instrument)
    : QAccessibleWidget(Instrument, QAccessible::Paragraph) {}

InstrumentObject *InstrumentAccessible::Instrument() const {
  // The cast holds because the constructor accepts nothing but an InstrumentObject.
  return static_cast<InstrumentObject *>(widget());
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

QRect InstrumentAccessible::rect() const {
  QWidget *panel = Instrument()->parentWidget();
  // A hidden instrument has no rectangle. As ReadingArea returns this one, characterRect then
  // gives an empty rectangle and offsetAtPoint gives -1.
  if (!panel || !Instrument()->Reading().Shown)
    return QRect();
  const QRect area = Instrument()->Area();
  return QRect(panel->mapToGlobal(area.topLeft()), area.size());
}

// The result is a void pointer, so each base has to be cast to explicitly: with several base
// classes their addresses within the object differ, and a plain this would be read as the wrong
// interface.
void *InstrumentAccessible::interface_cast(QAccessible::InterfaceType Type) {
  if (Type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface *>(this);
  if (Type == QAccessible::ValueInterface)
    return static_cast<QAccessibleValueInterface *>(this);
  return QAccessibleWidget::interface_cast(Type);
}

QVariant InstrumentAccessible::currentValue() const { return Instrument()->Reading().Value; }

QVariant InstrumentAccessible::maximumValue() const {
  const InstrumentReading reading = Instrument()->Reading();
  // An invalid QVariant tells the caller that there is no upper limit to report.
  return reading.FullScale ? QVariant(*reading.FullScale) : QVariant();
}
