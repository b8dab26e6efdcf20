/*
 * Checks and edits INI text line by line, without a parsed model, so that comments and order
 * survive a change. ForeignLine decides whether a text has the expected shape, IniValue encodes a
 * value, and WithEntry puts the encoded value into the text. The helpers return views into the
 * caller's text, which must outlive them; WithEntry copies them into a new string at the end.
 */
#include "settings/settings_text.h"

#include <vector>

namespace {

std::string_view Trimmed(std::string_view Text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!Text.empty() && blank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && blank(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

// The text's lines without their line ends; the last one may be empty.
std::vector<std::string_view> Lines(std::string_view Text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t end; (end = Text.find('\n', start)) != std::string_view::npos; start = end + 1)
    lines.push_back(Text.substr(start, end - start));
  lines.push_back(Text.substr(start));
  return lines;
}

bool IsGroup(std::string_view Line) {
  Line = Trimmed(Line);
  return Line.size() >= 2 && Line.front() == '[' && Line.back() == ']';
}

// The key of a "key=value" line, trimmed; empty for any other line.
std::string_view KeyOf(std::string_view Line) {
  const size_t equals = Line.find('=');
  return equals == std::string_view::npos ? std::string_view() : Trimmed(Line.substr(0, equals));
}

}  // namespace

// "=5" is foreign, as its key is empty. For "[a]", "x=1", "hello" the result is 3.
std::optional<size_t> ForeignLine(std::string_view Text) {
  // A byte-order mark is allowed before the first line.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF")
    Text.remove_prefix(3);
  const std::vector<std::string_view> lines = Lines(Text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trimmed(lines[i]);
    if (line.empty() || line.front() == ';' || line.front() == '#' || IsGroup(line) ||
        !KeyOf(line).empty())
      continue;
    return i + 1;
  }
  return std::nullopt;
}

std::string WithEntry(std::string_view Text, std::string_view Group, std::string_view Key,
                      std::string_view Value) {
  std::vector<std::string_view> lines = Lines(Text);
  // The line end the file uses already; a new file gets the system's.
  const bool crlf = lines.size() > 1 && !lines.front().empty() && lines.front().back() == '\r';
  const std::string end = crlf ? "\r\n" : "\n";
  for (std::string_view &line : lines)
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
  // Text ending in a line end yields an empty last piece, which is no line of its own; kept, it
  // would add a blank line at every save. Empty text leaves no lines at all.
  if (!lines.empty() && lines.back().empty())
    lines.pop_back();
  const std::string header = "[" + std::string(Group) + "]";
  const std::string entry = std::string(Key) + "=" + std::string(Value);

  bool inGroup = false;
  // Without a line to replace, the entry goes after the group's last key, or after its header when
  // it has none. With "[a]", "x=1", "", "[b]", a new key of a follows line index 1, so the blank
  // line still separates the groups. Where a key or group occurs twice, the last one is taken.
  std::optional<size_t> replace, insertAfter;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = Trimmed(lines[i]);
    if (IsGroup(line)) {
      inGroup = line == header;
      if (inGroup)
        insertAfter = i;
      continue;
    }
    if (!inGroup)
      continue;
    if (KeyOf(line) == Key)
      replace = i;
    else if (!KeyOf(line).empty())
      insertAfter = i;
  }

  std::string text;
  const auto add = [&](std::string_view Line) {
    text.append(Line);
    text += end;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (replace && i == *replace) {
      add(entry);
      continue;
    }
    add(lines[i]);
    if (!replace && insertAfter && i == *insertAfter)
      add(entry);
  }
  if (!replace && !insertAfter) {
    // A blank line sets the new group apart, unless the text is empty or already ends with one.
    if (!lines.empty() && !Trimmed(lines.back()).empty())
      text += end;
    add(header);
    add(entry);
  }
  return text;
}

// An empty value counts as plain and gives "key=". Bytes of UTF-8 letters are not plain, so they
// are quoted but otherwise unchanged.
std::optional<std::string> IniValue(std::string_view Value) {
  bool plain = true;
  for (const char c : Value) {
    // Where char is signed, UTF-8 bytes are negative and would pass for control characters without
    // this cast.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f)
      return std::nullopt;
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-' || c == ':' || c == '+';
    plain = plain && word;
  }
  if (plain)
    return std::string(Value);
  // QSettings reads a leading "@" as a type mark and writes a plain one
  // doubled.
  std::string quoted = "\"";
  if (!Value.empty() && Value.front() == '@')
    quoted += '@';
  // The value a"b becomes "a\"b" with its outer quotes.
  for (const char c : Value) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
