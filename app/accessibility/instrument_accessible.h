#pragma once
// One instrument as a single accessible object. No one widget shows an
// instrument in every mode (the painted meter face, its caption box, the
// large read-outs), so InstrumentObject stands for all of them: an invisible
// widget over the instrument that takes the keyboard focus for it, and
// InstrumentAccessible is its interface.

#include <QAccessibleWidget>
#include <QRect>
#include <QWidget>
#include <functional>

#include "app/accessibility/accessible_reading_text.h"
#include "app/accessibility/instrument_reading.h"

class InstrumentObject : public QWidget {
  Q_OBJECT
public:
  // Panel is the widget the instrument stands on. Reading is asked afresh on
  // every query; Area gives the rectangle the instrument shows in, in Panel's
  // coordinates. It takes the focus by the keyboard only, lets the mouse
  // through and draws nothing.
  InstrumentObject(const QString &Name, QWidget *Panel, std::function<InstrumentReading()> Reading,
                   std::function<QRect()> Area);

  // Tells OnGone while it is still an instrument: once the QWidget part of
  // the destruction runs (and with it the focus change it causes), holders
  // must no longer reach it as one.
  ~InstrumentObject() override;
  std::function<void(InstrumentObject *)> OnGone;

  const QString &Name() const { return Name_; }
  InstrumentReading Reading() const { return Reading_(); }
  QRect Area() const { return Area_(); }

protected:
  void paintEvent(QPaintEvent *) override {}

private:
  QString Name_;
  std::function<InstrumentReading()> Reading_;
  std::function<QRect()> Area_;
};

// Read by screen readers as its name, its reading and, on a needle meter, the
// range as its description ("voltmetr", "0.19 V", "rozsah 0,3 V"). The text is
// the reading, its value the reading's number. Its role is a paragraph: Orca
// 43 reads a paragraph by name and text on focus, by its text in "where am
// I", and again by name and text when its value changes while it has the
// focus; a label it would read by its name alone, and a value only as a bare
// number. It is not marked read-only: Orca would say so before every reading,
// and nothing about it suggests it could be edited.
class InstrumentAccessible : public QAccessibleWidget,
                             public AccessibleReadingText,
                             public QAccessibleValueInterface {
public:
  explicit InstrumentAccessible(InstrumentObject *Instrument);

  QString text(QAccessible::Text Kind) const override;
  using AccessibleReadingText::text;
  QRect rect() const override;
  void *interface_cast(QAccessible::InterfaceType Type) override;

  // The reading as a number in the unit of its text; min 0, max the needle
  // meter's full scale. Read-only.
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant &) override {}
  QVariant maximumValue() const override;
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override { return QVariant(); }

protected:
  QString ReadingText() const override;
  QRect ReadingArea() const override { return rect(); }

private:
  InstrumentObject *Instrument() const;
};
