/*
 * Chooses the accessible interface for the program's widgets and lets a widget with an
 * InstrumentPanel present the panel's own list of children. The factory recognises such widgets
 * and sliders by a helper object that is their direct child, so the helper must be attached before
 * the interface is made. RenewAccessibleInterface discards one made too early. Child count, index
 * and lookup all rest on the same list, which is built anew for each query.
 */
#include "app/accessibility/instrument_panel_accessible.h"

#include "app/accessibility/instrument_accessible.h"
#include "app/accessibility/instrument_panel.h"
#include "app/accessibility/line_edit_accessible.h"
#include "app/accessibility/slider_accessible.h"
#include "app/accessibility/spoken_notice.h"

InstrumentPanelAccessible::InstrumentPanelAccessible(QWidget *Widget, InstrumentPanel *Panel)
    : QAccessibleWidget(Widget), Panel_(Panel) {}

// Objects without an interface are left out, so indexes count only the entries that remain. An
// index may change its meaning once an instrument is shown or hidden.
QList<QAccessibleInterface *> InstrumentPanelAccessible::Children() const {
  QList<QAccessibleInterface *> children;
  for (QObject *object : Panel_->AccessibleChildren())
    if (QAccessibleInterface *child = QAccessible::queryAccessibleInterface(object))
      children.append(child);
  return children;
}

// Once the panel is gone (the window closing) the widget lists its children
// as any other widget would.
int InstrumentPanelAccessible::childCount() const {
  return Panel_ ? static_cast<int>(Children().size()) : QAccessibleWidget::childCount();
}

QAccessibleInterface *InstrumentPanelAccessible::child(int Index) const {
  if (!Panel_)
    return QAccessibleWidget::child(Index);
  const QList<QAccessibleInterface *> children = Children();
  // An index from an earlier, longer list gives null instead of reading past the end.
  return Index >= 0 && Index < children.size() ? children.at(Index) : nullptr;
}

int InstrumentPanelAccessible::indexOfChild(const QAccessibleInterface *Child) const {
  if (!Panel_)
    return QAccessibleWidget::indexOfChild(Child);
  // The search compares pointers, which works because QAccessible keeps one interface per object
  // and returns it again. A stranger gives -1.
  return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface *>(Child)));
}

namespace {

// Asked for each class of an object from the most derived one up; it answers
// on the first ask or not at all.
QAccessibleInterface *ProgramAccessibleFactory(const QString &, QObject *Object) {
  // Instruments and notices are widgets too, so they are tested before the general widget cases.
  if (auto *instrument = qobject_cast<InstrumentObject *>(Object))
    return new InstrumentAccessible(instrument);
  if (auto *notice = qobject_cast<SpokenNotice *>(Object))
    return new SpokenNoticeAccessible(notice);
  auto *widget = qobject_cast<QWidget *>(Object);
  if (!widget)
    return nullptr;
  // A slider without a SliderReading falls through to the tests below and normally ends with the
  // toolkit's own interface.
  if (auto *slider = qobject_cast<QSlider *>(widget))
    if (auto *reading = slider->findChild<SliderReading *>(QString(), Qt::FindDirectChildrenOnly))
      return new SliderAccessible(slider, reading);
  // Only direct children count. A search through all descendants would also find the panel from
  // the window around it and give that window the instruments as well.
  if (auto *panel = widget->findChild<InstrumentPanel *>(QString(), Qt::FindDirectChildrenOnly))
    return new InstrumentPanelAccessible(widget, panel);
  if (auto *edit = qobject_cast<QLineEdit *>(widget))
    return new LineEditAccessible(edit);
  // Null leaves the object to the toolkit's other factories.
  return nullptr;
}

}  // namespace

void RenewAccessibleInterface(QObject *Object) {
  // A static initialiser runs once, so repeated calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(ProgramAccessibleFactory);
    return true;
  }();
  (void)installed;
  // The query may itself create the interface that is then deleted; either way the cache is empty
  // afterwards. Pointers to the old interface are invalid from here on.
  if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(Object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
