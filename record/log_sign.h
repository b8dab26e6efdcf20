#pragma once
// What the window says while the reading log runs: "záznam: x.csv, 1 234
// řádků", the file's name and the rows written so far, so that a glance at
// the window tells that it records and that the rows keep coming.

#include <cstdint>
#include <string>

std::string ReadingLogSign(const std::string &FileName, int64_t Rows);

// "1 řádek", "3 řádky", "1 234 řádků": thousands set apart by a blank, and
// the noun in the form Czech gives it after the number.
std::string RowCountText(int64_t Rows);
