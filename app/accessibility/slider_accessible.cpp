/*
 * Lets assistive tools read a slider as formatted text while its value stays numeric: requests for
 * the value's text go through ReadingText to the attached SliderReading, and interface_cast hands
 * out the text and value interfaces.
 */
#include "app/accessibility/slider_accessible.h"

#include "app/accessibility/instrument_panel_accessible.h"

SliderReading::SliderReading(QSlider *Slider, std::function<QString(int)> Format)
    : QObject(Slider), Format_(std::move(Format)) {
  RenewAccessibleInterface(Slider);
}

SliderAccessible::SliderAccessible(QSlider *Slider, SliderReading *Reading)
    : QAccessibleWidget(Slider, QAccessible::SpinBox), Reading_(Reading) {}

QString SliderAccessible::ReadingText() const { return Reading_->For(Slider()->value()); }

QString SliderAccessible::text(QAccessible::Text Kind) const {
  if (Kind == QAccessible::Value)
    return ReadingText();
  return QAccessibleWidget::text(Kind);
}

void *SliderAccessible::interface_cast(QAccessible::InterfaceType Type) {
  // The cast selects the right base subobject before the pointer becomes void*; a bare this would
  // give the caller a wrong address.
  if (Type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface *>(this);
  if (Type == QAccessible::ValueInterface)
    return static_cast<QAccessibleValueInterface *>(this);
  return QAccessibleWidget::interface_cast(Type);
}
