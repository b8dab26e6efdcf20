#pragma once
// The text side of an accessible object that shows a reading: read-only, no
// caret, no selection. Screen readers read a reading through this, and their
// review of the screen places each character by its rectangle: the characters
// share the reading's screen area in equal cells, left to right.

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
  QRect characterRect(int Offset) const override;
  int offsetAtPoint(const QPoint &Point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int Offset, int *StartOffset, int *EndOffset) const override;

protected:
  virtual QString ReadingText() const = 0;
  // Where the reading is seen, in screen coordinates.
  virtual QRect ReadingArea() const = 0;
};
