/*
 * Turns one text line into results in the order the commands were written, an error standing where
 * its command stood. ParseScpiLine checks the line, cuts it with SplitUnits and takes each unit
 * through ReadHeader, FindRow and ReadParameters, stopping at the first step that refuses it.
 * Units are views into the caller's line, while the results hold none and may outlive it. Only the
 * path of the last accepted command carries over from one unit to the next.
 */
#include "remote/scpi_parser.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string_view Text) {
  std::string out(Text);
  // std::toupper is defined only for unsigned char values and EOF, so a char that may be negative
  // is cast first.
  for (char &c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && IsBlank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && IsBlank(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

bool PrintableAscii(std::string_view Line) {
  for (const char c : Line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7e))
      return false;
  }
  return true;
}

// Splits at ';' outside quoted strings. Unbalanced quotes: empty result.
std::optional<std::vector<std::string_view>> SplitUnits(std::string_view Line) {
  std::vector<std::string_view> units;
  char quote = 0;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    // Only the quote that opened a string closes it, so "it's;1" in double quotes stays in one
    // unit.
    if (quote) {
      if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      units.push_back(Line.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  if (quote)
    return std::nullopt;
  // The last piece is added even when empty: "A;" gives two units and an empty line gives one.
  // ParseScpiLine relies on this to tell a trailing ';' from an empty command in the middle.
  units.push_back(Line.substr(begin));
  return units;
}

// ---- headers ---------------------------------------------------------------

struct PatternNode {
  std::string Long;   // upper case
  std::string Short;  // the pattern's upper case letters
  bool Optional = false;
};

// Cuts a table pattern into nodes: "MEASure[:VOLTage]" gives MEASURE/MEAS and an optional
// VOLTAGE/VOLT. A bracket makes only the node right after it optional, so in "[:A:B]" B would
// still be required.
std::vector<PatternNode> PatternNodes(std::string_view Header) {
  std::vector<PatternNode> nodes;
  std::size_t i = 0;
  while (i < Header.size()) {
    PatternNode node;
    if (Header[i] == '[') {
      node.Optional = true;
      ++i;
    }
    if (i < Header.size() && Header[i] == ':')
      ++i;
    std::string name;
    while (i < Header.size() && Header[i] != ':' && Header[i] != '[' && Header[i] != ']') {
      name += Header[i];
      // Digits and '*' belong to the short form too; without them "*IDN" would shorten to "IDN"
      // and never equal the node ReadHeader builds.
      if (std::isupper(static_cast<unsigned char>(Header[i])) || IsDigit(Header[i]) ||
          Header[i] == '*')
        node.Short += Header[i];
      ++i;
    }
    if (i < Header.size() && Header[i] == ']')
      ++i;
    node.Long = Upper(name);
    nodes.push_back(node);
  }
  return nodes;
}

// Only the two full spellings count: MEAS and MEASURE match, MEASU does not.
bool NodeMatches(const std::string &Written, const PatternNode &Node) {
  return Written == Node.Short || Written == Node.Long;
}

// Matches Written from i against Pattern from j, first using up a node, then skipping it if
// optional. The second try matters: for "[:A]:A" and a written "A", giving A to the optional node
// leaves the required one unmatched, and only skipping succeeds.
bool NodesMatch(const std::vector<std::string> &Written, std::size_t i,
                const std::vector<PatternNode> &Pattern, std::size_t j) {
  if (j == Pattern.size())
    return i == Written.size();
  if (i < Written.size() && NodeMatches(Written[i], Pattern[j]) &&
      NodesMatch(Written, i + 1, Pattern, j + 1))
    return true;
  return Pattern[j].Optional && NodesMatch(Written, i, Pattern, j + 1);
}

// The first matching row wins, so table order decides when two patterns accept the same header.
// Null when none does.
const ScpiCommandRow *FindRow(const std::vector<std::string> &Written) {
  for (const ScpiCommandRow &row : ScpiCommandTable())
    if (NodesMatch(Written, 0, PatternNodes(row.Header), 0))
      return &row;
  return nullptr;
}

struct Header {
  bool Common = false;
  bool Rooted = false;
  bool Query = false;
  std::vector<std::string> Nodes;  // upper case
};

// Reads the header at the start of Unit; Rest is what follows it.
std::optional<Header> ReadHeader(std::string_view Unit, std::string_view &Rest) {
  Header header;
  std::size_t i = 0;
  if (i < Unit.size() && Unit[i] == '*') {
    header.Common = true;
    std::size_t end = i + 1;
    while (end < Unit.size() && IsAlpha(Unit[end]))
      ++end;
    if (end == i + 1)
      return std::nullopt;
    // The '*' stays in the node's name, as it does in the pattern's.
    header.Nodes.push_back(Upper(Unit.substr(i, end - i)));
    i = end;
  } else {
    if (i < Unit.size() && Unit[i] == ':') {
      header.Rooted = true;
      ++i;
    }
    while (true) {
      std::size_t end = i;
      if (end < Unit.size() && IsAlpha(Unit[end]))
        ++end;
      else
        return std::nullopt;  // empty node: "::", a trailing ':' or a digit first
      while (end < Unit.size() && (IsAlpha(Unit[end]) || IsDigit(Unit[end]) || Unit[end] == '_'))
        ++end;
      header.Nodes.push_back(Upper(Unit.substr(i, end - i)));
      i = end;
      if (i < Unit.size() && Unit[i] == ':') {
        ++i;
        continue;
      }
      break;
    }
  }
  // The '?' must touch the header. In "FREQ ?" the blank ends the header, Query stays false and
  // the "?" is read as a parameter.
  if (i < Unit.size() && Unit[i] == '?') {
    header.Query = true;
    ++i;
  }
  // The header ends at a blank or at the end of the unit.
  if (i < Unit.size() && !IsBlank(Unit[i]))
    return std::nullopt;
  Rest = Unit.substr(i);
  return header;
}

// ---- parameters ------------------------------------------------------------

struct Suffix {
  const char *Name;
  double Factor;
};

// SCPI's prefixes: M is milli, except in MHZ, where it is mega.
constexpr Suffix HertzSuffixes[] = {{"HZ", 1.0}, {"KHZ", 1e3}, {"MHZ", 1e6}};
constexpr Suffix VoltSuffixes[] = {{"V", 1.0}, {"MV", 1e-3}, {"UV", 1e-6}};
constexpr Suffix SecondSuffixes[] = {{"S", 1.0}, {"MS", 1e-3}, {"US", 1e-6}};

// The spans point at constants with static lifetime; a unit without a parameter gets an empty one.
std::span<const Suffix> SuffixesOf(ScpiUnit Unit) {
  switch (Unit) {
  case ScpiUnit::Hertz: return HertzSuffixes;
  case ScpiUnit::Volts: return VoltSuffixes;
  case ScpiUnit::Seconds: return SecondSuffixes;
  case ScpiUnit::NoParameter: break;
  }
  return {};
}

struct NumberRead {
  ScpiError Error = ScpiError::None;
  double Value = 0.0;
};

// A decimal number ([sign] digits [. digits] [E [sign] digits]) followed by
// an optional suffix, blanks allowed between them.
NumberRead ReadNumber(std::string_view Text, ScpiUnit Unit) {
  // Text must not be empty; ReadParameters makes sure of that before calling.
  const char first = Text.front();
  if (first == '"' || first == '\'' || IsAlpha(first))
    return {ScpiError::IllegalParameterValue};  // a string or a word, not a number
  std::size_t i = 0;
  if (Text[i] == '+' || Text[i] == '-')
    ++i;
  // Counts digits on both sides of the point, so "5." and ".5" pass while "." or a lone sign does
  // not.
  std::size_t digits = 0;
  while (i < Text.size() && IsDigit(Text[i]))
    ++i, ++digits;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    while (i < Text.size() && IsDigit(Text[i]))
      ++i, ++digits;
  }
  if (digits == 0)
    return {ScpiError::SyntaxError};
  if (i < Text.size() && (Text[i] == 'E' || Text[i] == 'e')) {
    // j looks ahead and i follows only once a digit is found: "2E3" is taken whole, while "2E"
    // leaves "E" to be refused as a suffix.
    std::size_t j = i + 1;
    if (j < Text.size() && (Text[j] == '+' || Text[j] == '-'))
      ++j;
    const std::size_t exponentStart = j;
    while (j < Text.size() && IsDigit(Text[j]))
      ++j;
    // "E" without digits is not an exponent; it may start a suffix.
    if (j > exponentStart)
      i = j;
  }
  std::string number(Text.substr(0, i));
  // std::from_chars accepts a leading minus but no plus.
  if (number.front() == '+')
    number.erase(0, 1);
  double value = 0.0;
  const auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (status == std::errc::result_out_of_range)
    return {ScpiError::DataOutOfRange};
  if (status != std::errc() || end != number.data() + number.size())
    return {ScpiError::SyntaxError};

  // For "10 kHz" the number ends at i = 2, the suffix becomes KHZ and the result is 10 * 1e3 =
  // 10000.
  const std::string_view suffix = Trimmed(Text.substr(i));
  if (suffix.empty())
    return {ScpiError::None, value};
  for (const char c : suffix)
    if (!IsAlpha(c))
      return {ScpiError::SyntaxError};
  const std::string upper = Upper(suffix);
  for (const Suffix &known : SuffixesOf(Unit))
    if (upper == known.Name)
      return {ScpiError::None, value * known.Factor};
  return {ScpiError::InvalidSuffix};
}

ScpiParsedUnit Failed(ScpiError Error) {
  ScpiParsedUnit failed;
  failed.Error = Error;
  return failed;
}

// The parameters after the header: none for a query or a command without
// one, else exactly one number.
ScpiParsedUnit ReadParameters(const ScpiCommandRow &Row, bool Query, std::string_view Rest) {
  ScpiParsedUnit parsed{ScpiError::None, Row.Command, Query, std::nullopt};
  const std::string_view text = Trimmed(Rest);
  const bool takesOne = !Query && Row.Unit != ScpiUnit::NoParameter;
  if (!takesOne)
    return text.empty() ? parsed : Failed(ScpiError::ParameterNotAllowed);
  if (text.empty())
    return Failed(ScpiError::MissingParameter);
  // More than one parameter is refused as such, but a comma with nothing before it, as in ",5", is
  // a syntax error.
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos)
    return Trimmed(text.substr(0, comma)).empty() ? Failed(ScpiError::SyntaxError)
                                                  : Failed(ScpiError::ParameterNotAllowed);
  const NumberRead number = ReadNumber(text, Row.Unit);
  if (number.Error != ScpiError::None)
    return Failed(number.Error);
  // The suffix factor is applied after the range check in ReadNumber, so 1E308 MHZ becomes
  // infinite only there and is caught here.
  if (!std::isfinite(number.Value))
    return Failed(ScpiError::DataOutOfRange);
  parsed.Value = number.Value;
  return parsed;
}

}  // namespace

std::vector<ScpiParsedUnit> ParseScpiLine(std::string_view Line) {
  // Has to come before PrintableAscii, which would refuse the '\r' and with it the whole line.
  if (!Line.empty() && Line.back() == '\r')
    Line.remove_suffix(1);
  if (!PrintableAscii(Line))
    return {Failed(ScpiError::SyntaxError)};
  const auto units = SplitUnits(Line);
  if (!units)
    return {Failed(ScpiError::SyntaxError)};

  std::vector<ScpiParsedUnit> parsed;
  // The nodes before the last one of the previous command: a header without
  // a leading ':' is looked up below them first.
  std::vector<std::string> path;
  for (std::size_t u = 0; u < units->size(); ++u) {
    const std::string_view unit = Trimmed((*units)[u]);
    if (unit.empty()) {
      // A ';' at the end of the line is harmless; an empty command between
      // two is not.
      if (u + 1 < units->size())
        parsed.push_back(Failed(ScpiError::SyntaxError));
      continue;
    }
    std::string_view rest;
    const std::optional<Header> header = ReadHeader(unit, rest);
    if (!header) {
      parsed.push_back(Failed(ScpiError::SyntaxError));
      continue;
    }
    const ScpiCommandRow *row = nullptr;
    std::vector<std::string> written = header->Nodes;
    // After "A:B 1" the path is A, so a following "C" is tried as A:C and then as C from the root.
    // Common and rooted headers skip the path.
    if (!header->Common && !header->Rooted && !path.empty()) {
      std::vector<std::string> relative = path;
      relative.insert(relative.end(), written.begin(), written.end());
      if ((row = FindRow(relative)))
        written = relative;
    }
    if (!row)
      row = FindRow(written);
    // A known header used in a form its row lacks, query or command, is reported like an unknown
    // one.
    if (!row || (header->Query ? !row->AsQuery : !row->AsCommand)) {
      parsed.push_back(Failed(ScpiError::UndefinedHeader));
      continue;
    }
    // The path moves before the parameter is read, so a bad number still changes it, while a
    // refused header leaves it alone. A common command keeps it, and a header of one node looked
    // up from the root empties it.
    if (!header->Common) {
      written.pop_back();
      path = written;
    }
    parsed.push_back(ReadParameters(*row, header->Query, rest));
  }
  return parsed;
}
