#pragma once
// A CSV file that the program wrote (the reading log, the sweep export),
// read back field by field.

#include <QString>
#include <string>
#include <vector>

// Rows of a CSV file as python's csv module reads one written by the program:
// no field here holds a comma, a quote or a line break. Every line is expected
// to end in CR LF (a test failure otherwise); none when the file cannot be read.
std::vector<std::vector<std::string>> CsvRows(const QString &Path);

// The same for a file the program is still writing: a last line without its
// end yet is left out.
std::vector<std::vector<std::string>> CsvRowsSoFar(const QString &Path);
