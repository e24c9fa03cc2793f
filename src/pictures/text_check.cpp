#include "pictures/text_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <sstream>

#include "cyrkbd/glyph_table.h"
#include "vizora/panel/rating_panel.h"
#include "vizora/report/interface_texts.h"
#include "vizora/report/text_resource.h"

namespace pictures {

namespace {

using vizora::InterfaceTexts;
using vizora::RatingPanel;

constexpr int ReportBlocks = 10;
constexpr int InterfaceLines = 16;
constexpr std::uint8_t FirstCharacter = 0x20;
constexpr std::uint8_t FirstDriverGlyph = 0x80;
constexpr std::uint8_t EndOfContent = 26;
constexpr std::array<std::uint8_t, 3> ByteOrderMark = {0xEF, 0xBB, 0xBF};

class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<std::uint8_t> ReadByte() {
    if (next_ == bytes_.size()) return std::nullopt;
    return bytes_[next_++];
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

using Reader = vizora::LineReader<Bytes>;

struct Line {
  Reader::Line kept;   // as much as the longest reader keeps
  std::size_t length;  // the whole line
};

std::vector<Line> ReadLines(std::span<const std::uint8_t> file) {
  Bytes bytes(file);
  Reader reader(bytes);
  std::vector<Line> lines;
  while (const auto line = reader.ReadLine(Reader::LongestLine)) lines.push_back({*line, reader.LastLength()});
  return lines;
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

// The length of the UTF-8 character of several bytes that starts at bytes[at],
// or 0 when none does (overlong forms and surrogates are none).
std::size_t Utf8CharacterAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint8_t lead = bytes[at];
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || bytes.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if (bytes[at + k] < (k == 1 ? low : 0x80) || bytes[at + k] > (k == 1 ? high : 0xBF)) return 0;
  return length;
}

// Where the first character of several bytes stands when every byte from 80h up
// belongs to one in UTF-8; nothing otherwise. Russian in code page 866 never
// passes: its letters follow one another with no run of UTF-8's continuation
// bytes after each lead.
std::optional<std::size_t> FirstUtf8Character(std::span<const std::uint8_t> content) {
  std::optional<std::size_t> first;
  for (std::size_t at = 0; at < content.size();) {
    if (content[at] < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8CharacterAt(content, at);
    if (length == 0) return std::nullopt;
    if (!first) first = at;
    at += length;
  }
  return first;
}

template <typename... Parts>
std::string Join(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

class Checker {
 public:
  explicit Checker(std::span<const std::uint8_t> file) : file_(file), lines_(ReadLines(file)) {}

  std::vector<TextWarning> Run() {
    const auto separator = std::find_if(lines_.begin(), lines_.end(), [](const Line& line) {
      return line.kept.View().substr(0, InterfaceTexts::SeparatorSearchWidth) == InterfaceTexts::SeparatorLine;
    });
    const std::size_t reportEnd = static_cast<std::size_t>(separator - lines_.begin());
    // In UTF-8 every length and every byte would be counted wrong; the file is
    // checked on once it is converted.
    const bool inCodePage866 = CheckEncoding();
    if (inCodePage866) CheckReport(reportEnd);
    if (separator == lines_.end()) MissingSeparator();
    else if (inCodePage866) CheckInterface(reportEnd + 1);
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const TextWarning& a, const TextWarning& b) { return a.line < b.line; });
    return std::move(warnings_);
  }

 private:
  void Warn(std::size_t index, std::string message, bool stopsProgram = false) {
    warnings_.push_back({static_cast<int>(index) + 1, std::move(message), stopsProgram});
  }

  void MissingSeparator() {
    std::string message = "no separator line \"=====\": the program stops at start-up";
    if (std::find(file_.begin(), file_.end(), '\r') == file_.end() &&
        std::find(file_.begin(), file_.end(), '\n') != file_.end())
      message += " (the lines end in line feeds alone, which the program reads as one long line; it needs CR LF)";
    Warn(lines_.size(), message, true);
  }

  // An editor's UTF-8, with or without its byte-order mark, comes out as other
  // signs: the program shows each byte as a character of code page 866. True
  // when the file is not in UTF-8.
  bool CheckEncoding() {
    const auto content =
        file_.first(static_cast<std::size_t>(std::find(file_.begin(), file_.end(), EndOfContent) - file_.begin()));
    const std::string shown = ", which the program shows as other signs: it reads code page 866; convert it with ";
    const std::string checkAgain = ", and check that file";
    if (content.size() >= ByteOrderMark.size() &&
        std::equal(ByteOrderMark.begin(), ByteOrderMark.end(), content.begin())) {
      Warn(0, "the file begins with the UTF-8 byte-order mark EF BB BF, so it is in UTF-8" + shown +
                  "tail -c +4 Vizora.txt | iconv -f utf-8 -t cp866 > Vizora-cp866.txt (which leaves the mark out)" +
                  checkAgain);
      return false;
    }
    if (const auto first = FirstUtf8Character(content)) {
      Warn(EditorLine(*first), "the file is in UTF-8 (this is its first line with such a character)" + shown +
                                   "iconv -f utf-8 -t cp866 Vizora.txt > Vizora-cp866.txt" + checkAgain);
      return false;
    }
    return true;
  }

  // The line an editor shows the byte on, counted from 0: a line ends at CR LF,
  // CR or LF.
  std::size_t EditorLine(std::size_t offset) const {
    std::size_t line = 0;
    for (std::size_t i = 0; i < offset; ++i)
      if (file_[i] == '\n' || (file_[i] == '\r' && file_[i + 1] != '\n')) ++line;
    return line;
  }

  // The report reads ten blocks, each to its block end line; a block needs a
  // section header before each of its sections and one after the last.
  void CheckReport(std::size_t end) {
    int blocks = 0;
    std::size_t first = 0;
    int headers = 0;
    for (std::size_t i = 0; i < end && blocks < ReportBlocks; ++i) {
      const auto text = lines_[i].kept.View();
      if (vizora::IsSectionHeader(text)) {
        ++headers;
      } else if (vizora::IsBlockEnd(text)) {
        ++blocks;
        if (headers < 2)
          Warn(first, Join("block ", blocks, " (lines ", first + 1, "-", i + 1,
                           ") has no section: each section needs a header line (F...) before it, and the last one "
                           "a closing header after it"));
        first = i + 1;
        headers = 0;
      } else if (lines_[i].length > Reader::LongestLine) {
        Warn(i, Join("a report line of ", lines_[i].length, " characters: the report shows the first ",
                     Reader::LongestLine));
      }
    }
    if (blocks < ReportBlocks)
      Warn(end, Join("only ", blocks, " blocks before the separator line; the report reads ", ReportBlocks,
                     ", and the rest of it comes out of step"));
  }

  void CheckInterface(std::size_t first) {
    const std::size_t present = std::min<std::size_t>(InterfaceLines, lines_.size() - first);
    if (present < InterfaceLines)
      Warn(first + present, Join("the separator is followed by ", present, " of the ", InterfaceLines,
                                 " interface lines; the missing ones are empty"));
    InterfaceTexts::Captions captions;
    for (std::size_t k = 0; k < present; ++k) {
      const std::size_t i = first + k;
      if (k == 0) {
        Limit(i, "the pause prompt", InterfaceTexts::Prompt::capacity());
        continue;
      }
      if (k <= 5) {
        Limit(i, Join("instruction line ", k), InterfaceTexts::Instruction::capacity());
      } else {
        Limit(i, Join("box caption ", k - 5), InterfaceTexts::Caption::capacity());
        captions[static_cast<int>(k - 5)] = InterfaceTexts::Caption(lines_[i].kept.View());
      }
      GraphicsCharacters(i, k <= 5 ? InterfaceTexts::Instruction::capacity() : InterfaceTexts::Caption::capacity());
    }
    CheckBoxes(RatingPanel::LayOutBoxes(captions), first + 6);
  }

  void Limit(std::size_t i, const std::string& what, std::size_t capacity) {
    if (lines_[i].length > capacity)
      Warn(i, Join(what, " has ", lines_[i].length, " characters; the program keeps the first ", capacity));
  }

  // Instructions and captions are drawn on the graphics screen, with the driver's
  // glyphs from 80h up.
  void GraphicsCharacters(std::size_t i, std::size_t kept) {
    const auto text = lines_[i].kept.View().substr(0, kept);
    for (std::size_t column = 0; column < text.size(); ++column) {
      const auto code = static_cast<std::uint8_t>(text[column]);
      const std::string where = Join("column ", column + 1, ": byte ", Hex(code));
      if (code < FirstCharacter) Warn(i, Join(where, " is a control code, not a character"));
      else if (code >= FirstDriverGlyph && !cyrkbd::ShowsCodePage866(code))
        Warn(i, Join(where,
                     " is not in the driver's character set: its glyph is another sign (F0h to FFh follow "
                     "code page 437)"));
    }
  }

  void CheckBoxes(const RatingPanel::BoxGeometry& boxes, std::size_t firstCaption) {
    const auto line = [&](int box) { return firstCaption + static_cast<std::size_t>(2 * box - 2); };
    const auto text = [](const RatingPanel::Rect& r) {
      return Join("(", r.x1, ",", r.y1, ")-(", r.x2, ",", r.y2, ")");
    };
    constexpr auto field = RatingPanel::PanelField;
    for (int a = 1; a <= vizora::BoxCount; ++a) {
      const auto& r = boxes.rect[a];
      if (r.x1 < field.x1 || r.y1 < field.y1 || r.x2 > field.x2 || r.y2 > field.y2)
        Warn(line(a), Join("box ", a, " ", text(r), " reaches outside the panel field ", text(field)));
      for (int b = a + 1; b <= vizora::BoxCount; ++b) {
        const auto& s = boxes.rect[b];
        if (r.x2 >= s.x1 && s.x2 >= r.x1 && r.y2 >= s.y1 && s.y2 >= r.y1)
          Warn(line(b), Join("boxes ", a, " ", text(r), " and ", b, " ", text(s),
                             " overlap: highlighting one inverts part of the other"));
      }
    }
  }

  std::span<const std::uint8_t> file_;
  std::vector<Line> lines_;
  std::vector<TextWarning> warnings_;
};

}  // namespace

std::vector<TextWarning> CheckTexts(std::span<const std::uint8_t> file) { return Checker(file).Run(); }

}  // namespace pictures
