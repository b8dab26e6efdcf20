#pragma once
// A notice that screen readers speak when it appears, wherever the focus is:
// an invisible widget offered as a notification. Used where something
// changes that the focused control cannot tell: the toolkit's bridge (Qt 6.4)
// sends a new name or description without the text, so Orca 43 cannot speak
// a button's new caption, but it speaks every notification that appears.

#include <QAccessibleWidget>
#include <QWidget>

class SpokenNotice : public QWidget {
  Q_OBJECT
public:
  // Lies on Panel at its top-left corner, without size, drawing nothing.
  explicit SpokenNotice(QWidget *Panel);
  // Appears anew with Text as its name.
  void Say(const QString &Text);
};

class SpokenNoticeAccessible : public QAccessibleWidget {
public:
  explicit SpokenNoticeAccessible(SpokenNotice *Notice)
      : QAccessibleWidget(Notice, QAccessible::Notification) {}
};
