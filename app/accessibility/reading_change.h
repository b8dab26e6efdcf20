#pragma once
// Whether a reading has changed enough to be told to a listener. A steady
// signal makes the last digit of a read-out flip between two neighbours
// (127.0 and 127.1 mA every buffer); saying that aloud tells nothing. A step
// of two counts or more in any number, or any change of the words around the
// numbers (a unit, a range), is news.

#include <string>

// Before is what the listener was told last, After what is shown now; both
// as the read-outs write them ("127.1 mA", "0.19 V, rozsah 0,3 V").
bool IsMeaningfulChange(const std::string &Before, const std::string &After);
