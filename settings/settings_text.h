#pragma once
// The settings file's text as this program writes it: an INI file of
// "[group]" headers and "key=value" lines, with blank lines and comments
// (";" or "#") between them. A text of any other shape is not this
// program's settings and is never rewritten. A change replaces the one line
// of its key and keeps every other line as it was.

#include <optional>
#include <string>
#include <string_view>

// The number (from 1) of the first line that does not fit the shape; none
// when the whole text does.
std::optional<size_t> ForeignLine(std::string_view Text);

// Text with Group/Key set to Value, given as IniValue made it: the key's
// line replaced where it is, else added at the end of its group, else added
// with its group at the end.
std::string WithEntry(std::string_view Text, std::string_view Group, std::string_view Key,
                      std::string_view Value);

// Value as the INI file holds it so that QSettings reads back exactly Value:
// plain where it is a plain word, else quoted with its quotes and
// backslashes escaped. None for a value with control characters, which no
// setting of the program holds.
std::optional<std::string> IniValue(std::string_view Value);
