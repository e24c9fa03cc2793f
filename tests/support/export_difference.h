#pragma once
// Where an export and its reference part, named by line and column (or member),
// so that a failing comparison says which testing and which value broke.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

enum class Format { Csv, Json };

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line's cells, or a JSON object's members: split at the commas outside
// quotes (and in JSON outside the members' own braces and brackets).
inline std::vector<std::string> Cells(const std::string& line, Format format) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  int depth = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && format == Format::Json && c == '\\') {
      cells.back() += line.substr(i++, 2);
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && format == Format::Json && (c == '{' || c == '[')) ++depth;
    if (!quoted && format == Format::Json && (c == '}' || c == ']')) --depth;
    if (!quoted && c == ',' && depth == (format == Format::Json ? 1 : 0)) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The first place where the fast export and the plain writer part, named by its
// line and its column (or member), or nothing where they agree.
inline std::string FirstDifference(const std::vector<std::string>& fast, const std::vector<std::string>& plain,
                                   Format format) {
  const std::vector<std::string> names = Cells(plain.front(), format);
  for (std::size_t line = 0; line < std::min(fast.size(), plain.size()); ++line) {
    if (fast[line] == plain[line]) continue;
    const std::vector<std::string> fastCells = Cells(fast[line], format), plainCells = Cells(plain[line], format);
    std::ostringstream where;
    where << "line " << line + 1 << " (testing " << line << "), ";
    for (std::size_t cell = 0; cell < std::max(fastCells.size(), plainCells.size()); ++cell) {
      const std::string got = cell < fastCells.size() ? fastCells[cell] : "(none)";
      const std::string want = cell < plainCells.size() ? plainCells[cell] : "(none)";
      if (got == want) continue;
      if (format == Format::Csv) where << "column " << (cell < names.size() ? names[cell] : std::to_string(cell + 1));
      else where << "member " << cell + 1;
      where << ": the export wrote " << got << ", the plain writer " << want;
      return where.str();
    }
    return where.str().append("the lines' ends differ");
  }
  if (fast.size() == plain.size()) return "";
  std::ostringstream counts;
  counts << "the export wrote " << fast.size() << " lines, the plain writer " << plain.size();
  return counts.str();
}

}  // namespace testing_support
