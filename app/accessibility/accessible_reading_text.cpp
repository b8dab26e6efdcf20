/*
 * Answers a screen reader's text and position queries from two sources the derived class supplies,
 * ReadingText and ReadingArea. Both are asked again on each call and nothing is kept between
 * calls, so an offset obtained earlier may lie outside a reading that has since become shorter.
 * Offsets are therefore checked or clamped against the reading of the moment. Positions and sizes
 * are in screen coordinates, as ReadingArea gives them.
 */
#include "app/accessibility/accessible_reading_text.h"

#include <algorithm>

void AccessibleReadingText::selection(int, int *StartOffset, int *EndOffset) const {
  *StartOffset = 0;
  *EndOffset = 0;
}

QString AccessibleReadingText::text(int StartOffset, int EndOffset) const {
  const QString reading = ReadingText();
  // Out-of-range offsets shorten the result instead of failing. For "0.19 V", (2, -1) gives "19
  // V", and (4, 2) gives an empty string because the end is raised to the start.
  const int start = std::clamp(StartOffset, 0, static_cast<int>(reading.size()));
  // -1 asks for everything to the end.
  const int end = EndOffset < 0 ? static_cast<int>(reading.size())
                                : std::clamp(EndOffset, start, static_cast<int>(reading.size()));
  return reading.mid(start, end - start);
}

QRect AccessibleReadingText::characterRect(int Offset) const {
  const int count = characterCount();
  const QRect area = ReadingArea();
  // The offset check also covers an empty reading, so the divisions below never divide by zero.
  if (Offset < 0 || Offset >= count || area.isEmpty())
    return QRect();
  // Multiplying before dividing spreads the rounding, and each cell begins where the one before
  // ends: six characters over 100 pixels start at 0, 16, 33, 50, 66 and 83. With more characters
  // than pixels a cell is still one pixel wide.
  const int left = area.left() + area.width() * Offset / count;
  const int right = area.left() + area.width() * (Offset + 1) / count;
  return QRect(left, area.top(), std::max(1, right - left), area.height());
}

int AccessibleReadingText::offsetAtPoint(const QPoint &Point) const {
  const int count = characterCount();
  const QRect area = ReadingArea();
  // An empty rectangle contains no point, so the width divided by below is at least 1.
  if (count == 0 || !area.contains(Point))
    return -1;
  // The reverse of the cell division: 50 pixels into a 100 pixel area with six characters gives 50
  // * 6 / 100 = 3.
  return std::min(count - 1, (Point.x() - area.left()) * count / area.width());
}

QString AccessibleReadingText::attributes(int, int *StartOffset, int *EndOffset) const {
  // One run without attributes over the whole text.
  *StartOffset = 0;
  *EndOffset = characterCount();
  return QString();
}
