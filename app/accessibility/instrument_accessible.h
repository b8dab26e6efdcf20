#pragma once
// One instrument as a single accessible object. No one widget shows an
// instrument in every mode (the painted meter face, its caption box, the
// large read-outs), so InstrumentObject stands for all of them in the
// accessibility tree and InstrumentAccessible is its interface.

#include <QAccessibleObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

#include "app/accessibility/accessible_reading_text.h"
#include "app/accessibility/instrument_reading.h"

class InstrumentObject : public QObject {
  Q_OBJECT
public:
  // Panel is the widget the instrument stands on, its parent in the tree.
  // Reading is asked afresh on every query; Area gives the rectangle the
  // instrument shows in, in Panel's coordinates. Owner ends its life.
  InstrumentObject(const QString &Name, QWidget *Panel, std::function<InstrumentReading()> Reading,
                   std::function<QRect()> Area, QObject *Owner);

  const QString &Name() const { return Name_; }
  QWidget *Panel() const { return Panel_; }
  InstrumentReading Reading() const { return Reading_(); }
  QRect Area() const { return Area_(); }

private:
  QString Name_;
  QPointer<QWidget> Panel_;
  std::function<InstrumentReading()> Reading_;
  std::function<QRect()> Area_;
};

class InstrumentAccessible : public QAccessibleObject,
                             public AccessibleReadingText,
                             public QAccessibleValueInterface {
public:
  explicit InstrumentAccessible(InstrumentObject *Instrument);

  bool isValid() const override;
  QWindow *window() const override;
  QAccessibleInterface *parent() const override;
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *focusChild() const override { return nullptr; }
  QString text(QAccessible::Text Kind) const override;
  using AccessibleReadingText::text;
  void setText(QAccessible::Text, const QString &) override {}
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override;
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

private:
  InstrumentObject *Instrument() const;
};
