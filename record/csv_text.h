#pragma once
// CSV text as RFC 4180 has it: fields separated by commas, a field quoted
// when it holds a comma, a quote or a line break (quotes doubled inside),
// lines ended by CR LF. Numbers always with a decimal point, whatever the
// user's locale says, so that every spreadsheet and script reads them alike.

#include <string>
#include <string_view>
#include <vector>

// Value with exactly Decimals digits after the point ("0.123400"); an empty
// field for a value that is not finite.
std::string DecimalText(double Value, int Decimals);

// Value with Digits significant digits in exponent form ("1.59155e-07"),
// for quantities that span many decades (henries, farads): fixed decimals
// would lose a nanofarad or pad a henry with zeros. Every spreadsheet reads
// the form as a number. An empty field for a value that is not finite.
std::string SignificantText(double Value, int Digits);

std::string CsvField(std::string_view Text);

// The fields as one line, CR LF included.
std::string CsvLine(const std::vector<std::string> &Fields);
