#include "app/accessibility/accessible_reading_text.h"

#include <algorithm>

void AccessibleReadingText::selection(int, int *StartOffset, int *EndOffset) const {
  *StartOffset = 0;
  *EndOffset = 0;
}

QString AccessibleReadingText::text(int StartOffset, int EndOffset) const {
  const QString reading = ReadingText();
  const int start = std::clamp(StartOffset, 0, static_cast<int>(reading.size()));
  // -1 asks for everything to the end.
  const int end = EndOffset < 0 ? static_cast<int>(reading.size())
                                : std::clamp(EndOffset, start, static_cast<int>(reading.size()));
  return reading.mid(start, end - start);
}

QString AccessibleReadingText::attributes(int, int *StartOffset, int *EndOffset) const {
  // One run without attributes over the whole text.
  *StartOffset = 0;
  *EndOffset = characterCount();
  return QString();
}
