#pragma once
// The text side of an accessible object that shows a reading: read-only, no
// caret, no selection. Screen readers on the desktop's accessibility bus read
// a reading through this, since the toolkit's bridge does not carry value texts.

#include <QAccessibleTextInterface>
#include <QString>

class AccessibleReadingText : public QAccessibleTextInterface {
public:
  void selection(int, int *StartOffset, int *EndOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int StartOffset, int EndOffset) const override;
  int characterCount() const override { return static_cast<int>(ReadingText().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint &) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int Offset, int *StartOffset, int *EndOffset) const override;

protected:
  virtual QString ReadingText() const = 0;
};
