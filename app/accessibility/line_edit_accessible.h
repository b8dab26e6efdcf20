#pragma once
// An edit box as screen readers meet it: its whole text in one run.
//
// The toolkit's own interface (Qt 6.4) reports the text attributes of a line
// edit as an empty run at each offset; Orca 43 builds the line it speaks from
// those runs and drops the last character ("10" for "100"). This interface
// answers the same questions from the QLineEdit itself, with one run over the
// whole text, so the value is read whole. A box that hides its text (a
// password) offers none of it.

#include <QAccessibleWidget>
#include <QLineEdit>

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
  explicit LineEditAccessible(QLineEdit *Edit);

  QAccessible::State state() const override;
  QString text(QAccessible::Text Kind) const override;
  void setText(QAccessible::Text Kind, const QString &Text) override;
  void *interface_cast(QAccessible::InterfaceType Type) override;

  // QAccessibleTextInterface
  void selection(int SelectionIndex, int *StartOffset, int *EndOffset) const override;
  int selectionCount() const override;
  void addSelection(int StartOffset, int EndOffset) override;
  void removeSelection(int SelectionIndex) override;
  void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int Position) override;
  QString text(int StartOffset, int EndOffset) const override;
  QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset,
                           int *EndOffset) const override;
  QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset,
                          int *EndOffset) const override;
  QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset,
                       int *EndOffset) const override;
  int characterCount() const override;
  QRect characterRect(int Offset) const override;
  int offsetAtPoint(const QPoint &Point) const override;
  void scrollToSubstring(int StartIndex, int EndIndex) override;
  QString attributes(int Offset, int *StartOffset, int *EndOffset) const override;

  // QAccessibleEditableTextInterface: refused while the box is read-only.
  void deleteText(int StartOffset, int EndOffset) override;
  void insertText(int Offset, const QString &Text) override;
  void replaceText(int StartOffset, int EndOffset, const QString &Text) override;

private:
  QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }
  // The text as assistive tools may read it: empty when the box hides it.
  QString Shown() const;
  // Offset -2 stands for the caret, as the desktop bridge passes it.
  int ResolvedOffset(int Offset) const;
};
