#pragma once
// A slider whose accessible value is the reading it sets ("0.10 V", "50 Hz")
// instead of its bare position. A SliderReading attached to the slider holds
// how a position reads; SliderAccessible is the slider's interface then.

#include <QAccessibleWidget>
#include <QSlider>
#include <functional>

#include "app/accessibility/accessible_reading_text.h"

class SliderReading : public QObject {
  Q_OBJECT
public:
  // Becomes a child of Slider; Format turns a position into its reading.
  SliderReading(QSlider *Slider, std::function<QString(int)> Format);
  QString For(int Position) const { return Format_(Position); }

private:
  std::function<QString(int)> Format_;
};

class SliderAccessible : public QAccessibleWidget,
                         public AccessibleReadingText,
                         public QAccessibleValueInterface {
public:
  SliderAccessible(QSlider *Slider, SliderReading *Reading);

  QString text(QAccessible::Text Kind) const override;
  using AccessibleReadingText::text;
  void *interface_cast(QAccessible::InterfaceType Type) override;

  // The position, as the stock slider gives it, so that assistive tools
  // still move the slider by its own steps.
  QVariant currentValue() const override { return Slider()->value(); }
  void setCurrentValue(const QVariant &Value) override { Slider()->setValue(Value.toInt()); }
  QVariant maximumValue() const override { return Slider()->maximum(); }
  QVariant minimumValue() const override { return Slider()->minimum(); }
  QVariant minimumStepSize() const override { return Slider()->singleStep(); }

protected:
  QString ReadingText() const override;

private:
  QSlider *Slider() const { return static_cast<QSlider *>(widget()); }
  SliderReading *Reading_;
};
