#pragma once
// The accessible interface of a widget that carries an InstrumentPanel, and
// the factory that gives the program's widgets their interfaces: the panel,
// the instruments on it, the sliders with a SliderReading, spoken notices and
// every edit box (read whole).

#include <QAccessibleWidget>
#include <QPointer>

class InstrumentPanel;

class InstrumentPanelAccessible : public QAccessibleWidget {
public:
  InstrumentPanelAccessible(QWidget *Widget, InstrumentPanel *Panel);

  int childCount() const override;
  QAccessibleInterface *child(int Index) const override;
  int indexOfChild(const QAccessibleInterface *Child) const override;

private:
  QList<QAccessibleInterface *> Children() const;
  QPointer<InstrumentPanel> Panel_;
};

// Drops the interface the toolkit may have made for Object before its
// accessibility helpers were attached, so that the next query builds the
// right one. Installs the factory on first use.
void RenewAccessibleInterface(QObject *Object);
