/*
 * Builds the Czech status text from a file name and a row count.
 */
#include "record/log_sign.h"

std::string RowCountText(int64_t Rows) {
  std::string digits = std::to_string(Rows < 0 ? 0 : Rows);
  // Works from the right so that positions still to come stay valid: 1234567 gets blanks at 4,
  // then at 1.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), " ");
  const char *noun = Rows == 1 ? "řádek" : Rows >= 2 && Rows <= 4 ? "řádky" : "řádků";
  return digits + " " + noun;
}

std::string ReadingLogSign(const std::string &FileName, int64_t Rows) {
  return "záznam: " + FileName + ", " + RowCountText(Rows);
}
