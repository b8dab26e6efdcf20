/*
 * Presents an edit box to screen readers as editable text with a caret, one selection and a place
 * on screen for each character. Queries for content go through Shown, which yields nothing unless
 * the box displays its text plainly, so character counts and rectangles follow that rule too.
 * Insertion and deletion both end in replaceText, which checks whether editing is allowed. Caret
 * and selection calls pass straight to the QLineEdit, which holds all the state.
 */
#include "app/accessibility/line_edit_accessible.h"

#include <QFontMetrics>
#include <QVariant>
#include <algorithm>

LineEditAccessible::LineEditAccessible(QLineEdit *Edit)
    : QAccessibleWidget(Edit, QAccessible::EditableText) {}

QString LineEditAccessible::Shown() const {
  // Any echo mode but Normal gives an empty string, so neither the content nor its length is
  // revealed through this.
  return Edit()->echoMode() == QLineEdit::Normal ? Edit()->text() : QString();
}

int LineEditAccessible::ResolvedOffset(int Offset) const {
  // An offset of -2 stands for the caret; other values, -1 included, go on unchanged.
  return Offset == -2 ? cursorPosition() : Offset;
}

QAccessible::State LineEditAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  if (Edit()->isReadOnly())
    s.readOnly = true;
  else
    s.editable = true;
  // The flag covers each mode that does not show the text plainly, the one that displays nothing
  // included.
  s.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
  s.selectableText = true;
  return s;
}

QString LineEditAccessible::text(QAccessible::Text Kind) const {
  if (Kind == QAccessible::Value)
    return Shown();
  return QAccessibleWidget::text(Kind);
}

void LineEditAccessible::setText(QAccessible::Text Kind, const QString &Text) {
  if (Kind != QAccessible::Value) {
    QAccessibleWidget::setText(Kind, Text);
    return;
  }
  // The whole content is replaced without reading the old one, so the echo mode is not asked here,
  // unlike in replaceText. On a read-only box the call does nothing.
  if (!Edit()->isReadOnly())
    Edit()->setText(Text);
}

// Text and editable text are separate base classes at different addresses, so each needs its own
// cast before the pointer becomes void.
void *LineEditAccessible::interface_cast(QAccessible::InterfaceType Type) {
  if (Type == QAccessible::TextInterface)
    return static_cast<QAccessibleTextInterface *>(this);
  if (Type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface *>(this);
  return QAccessibleWidget::interface_cast(Type);
}

void LineEditAccessible::selection(int SelectionIndex, int *StartOffset, int *EndOffset) const {
  *StartOffset = *EndOffset = 0;
  // An edit box has at most one selection, so any index but 0, or no selection, reports the empty
  // range 0 to 0.
  if (SelectionIndex != 0 || !Edit()->hasSelectedText())
    return;
  *StartOffset = Edit()->selectionStart();
  *EndOffset = Edit()->selectionEnd();
}

int LineEditAccessible::selectionCount() const { return Edit()->hasSelectedText() ? 1 : 0; }

void LineEditAccessible::addSelection(int StartOffset, int EndOffset) {
  // With only one selection possible, adding one replaces the present one.
  setSelection(0, StartOffset, EndOffset);
}

void LineEditAccessible::removeSelection(int SelectionIndex) {
  if (SelectionIndex == 0)
    Edit()->deselect();
}

void LineEditAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset) {
  // QLineEdit takes a start and a length, not an end: offsets 2 to 5 become start 2, length 3.
  if (SelectionIndex == 0)
    Edit()->setSelection(StartOffset, EndOffset - StartOffset);
}

int LineEditAccessible::cursorPosition() const { return Edit()->cursorPosition(); }

void LineEditAccessible::setCursorPosition(int Position) { Edit()->setCursorPosition(Position); }

QString LineEditAccessible::text(int StartOffset, int EndOffset) const {
  const QString shown = Shown();
  const int count = static_cast<int>(shown.size());
  // Bounds are clamped in turn, the end never below the start: for "440", (1, -1) gives "40" and
  // (2, 1) gives an empty string.
  const int start = std::clamp(StartOffset, 0, count);
  // -1 asks for everything to the end.
  const int end = EndOffset < 0 ? count : std::clamp(EndOffset, start, count);
  return shown.mid(start, end - start);
}

QString LineEditAccessible::textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary,
                                             int *StartOffset, int *EndOffset) const {
  // The base class does the search for word or line boundaries; this override and the two after it
  // only turn a caret offset into a real position first.
  return QAccessibleTextInterface::textBeforeOffset(ResolvedOffset(Offset), Boundary, StartOffset,
                                                    EndOffset);
}

QString LineEditAccessible::textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary,
                                            int *StartOffset, int *EndOffset) const {
  return QAccessibleTextInterface::textAfterOffset(ResolvedOffset(Offset), Boundary, StartOffset,
                                                   EndOffset);
}

QString LineEditAccessible::textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary,
                                         int *StartOffset, int *EndOffset) const {
  return QAccessibleTextInterface::textAtOffset(ResolvedOffset(Offset), Boundary, StartOffset,
                                                EndOffset);
}

int LineEditAccessible::characterCount() const { return static_cast<int>(Shown().size()); }

QRect LineEditAccessible::characterRect(int Offset) const {
  const QString shown = Shown();
  // Text that is not shown has size 0, so each offset ends here and no positions are given for it.
  if (Offset < 0 || Offset >= shown.size())
    return QRect();
  // Placed from where the box draws its caret, so that its scrolling and
  // alignment count: the character's left edge lies the width of the text
  // between the caret and it away.
  const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QFontMetrics metrics(Edit()->font());
  const int caretPosition = Edit()->cursorPosition();
  // With the caret at position 3 and x 40, and characters 8 pixels wide, the character at offset 1
  // starts at 40 + 8 - 24 = 24. Characters before the caret come out to its left, those after it
  // to its right.
  const int left = caret.x() + metrics.horizontalAdvance(shown.left(Offset)) -
                   metrics.horizontalAdvance(shown.left(caretPosition));
  // A character without width of its own still gets a cell one pixel wide.
  const QRect cell(left, caret.y(), std::max(1, metrics.horizontalAdvance(shown.at(Offset))),
                   caret.height());
  return QRect(Edit()->mapToGlobal(cell.topLeft()), cell.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint &Point) const {
  // The point arrives in screen coordinates, while cursorPositionAt expects those of the box.
  return Edit()->cursorPositionAt(Edit()->mapFromGlobal(Point));
}

void LineEditAccessible::scrollToSubstring(int StartIndex, int EndIndex) {
  // The box scrolls to keep its caret visible. Going to the end first and the start last brings
  // the substring into view and favours its beginning when it is too long to fit. The caret stays
  // at StartIndex.
  Edit()->setCursorPosition(EndIndex);
  Edit()->setCursorPosition(StartIndex);
}

QString LineEditAccessible::attributes(int, int *StartOffset, int *EndOffset) const {
  // One run without attributes over the whole text.
  *StartOffset = 0;
  *EndOffset = characterCount();
  return QString();
}

void LineEditAccessible::deleteText(int StartOffset, int EndOffset) {
  // Deleting is replacing with nothing, so the checks and clamping of replaceText apply here as
  // well.
  replaceText(StartOffset, EndOffset, QString());
}

void LineEditAccessible::insertText(int Offset, const QString &Text) {
  // An empty range removes nothing, and an offset beyond the end is clamped, so the text is
  // appended.
  replaceText(Offset, Offset, Text);
}

void LineEditAccessible::replaceText(int StartOffset, int EndOffset, const QString &Text) {
  // In modes that hide the text, offsets cannot refer to anything the caller was shown, so editing
  // by offset is refused there as on a read-only box.
  if (Edit()->isReadOnly() || Edit()->echoMode() != QLineEdit::Normal)
    return;
  const int count = static_cast<int>(Edit()->text().size());
  const int start = std::clamp(StartOffset, 0, count);
  const int end = std::clamp(EndOffset, start, count);
  // text() returns a copy, so the change takes effect only through setText, which also emits
  // textChanged. Replacing 0 to 2 of "50 Hz" with "60" gives "60 Hz".
  Edit()->setText(Edit()->text().replace(start, end - start, Text));
  // setText leaves the caret at the end of the text, so it is put back right after the inserted
  // part, at position 2 in that example.
  Edit()->setCursorPosition(start + static_cast<int>(Text.size()));
}
