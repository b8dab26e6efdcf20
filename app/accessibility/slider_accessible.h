#pragma once
// A slider read as the reading it sets ("0.10 V", "50 Hz") instead of its
// bare position. A SliderReading attached to the slider holds how a position
// reads; SliderAccessible is the slider's interface then.
//
// The toolkit's desktop bridge (Qt 6.4) passes no value text, and Orca 43
// speaks a slider's value as the bare number. It speaks a spin button's text
// on focus and on every change of its value, so the slider is offered as a
// spin button whose text is the reading; the keys a spin button answers to
// (Up, Down, Page Up, Page Down) move the slider as well. Its value stays the
// position, so assistive tools move it by its own steps.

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

  QVariant currentValue() const override { return Slider()->value(); }
  void setCurrentValue(const QVariant &Value) override { Slider()->setValue(Value.toInt()); }
  QVariant maximumValue() const override { return Slider()->maximum(); }
  QVariant minimumValue() const override { return Slider()->minimum(); }
  QVariant minimumStepSize() const override { return Slider()->singleStep(); }

protected:
  QString ReadingText() const override;
  QRect ReadingArea() const override { return rect(); }

private:
  QSlider *Slider() const { return static_cast<QSlider *>(widget()); }
  SliderReading *Reading_;
};
