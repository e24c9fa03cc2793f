/*
 * Parses the text of a key script, in one pass, into the list of steps to be played. Parse skips
 * blanks and comments and picks a handler by the next character; each handler moves at_ past what
 * it has read. Bytes go through Emit, which adds them to the open group or makes them an item of
 * their own, while screenshots and participant codes become items directly. The first mistake
 * throws KeyScriptError with its line, so a caller never gets part of a list.
 */
#include "station/script/key_script.h"

#include <cctype>
#include <optional>

#include "pc/devices/scan_codes.h"
#include "results/participant_code.h"
#include "station/script/key_names.h"

namespace station {

namespace {

// Only the text is lowered before comparing, so the prefix itself must be given in lower case.
bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A word of the script as a message shows it: at most 40 characters, bytes that
// are not printable ASCII as \xNN, so that a binary file makes a short line.
std::string Shown(std::string_view word) {
  static constexpr std::size_t MaxShown = 40;
  std::string shown;
  for (std::size_t i = 0; i < word.size() && i < MaxShown; ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      static constexpr char Hex[] = "0123456789ABCDEF";
      shown += {'\\', 'x', Hex[byte >> 4U], Hex[byte & 0x0FU]};
    }
  }
  if (word.size() > MaxShown) shown += "...";
  return shown;
}

constexpr std::string_view ParticipantPrefix = "participant:";

// Holds a view of the text, which must outlive it, and parses once, as Parse moves the items out.
class Parser {
 public:
  // An editor's UTF-8 byte-order mark is no key.
  explicit Parser(std::string_view text) : text_(text) {
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
  }

  std::vector<ScriptItem> Parse() {
    while (SkipSpace()) {
      const char c = text_[at_];
      if (c == '[') OpenGroup();
      else if (c == ']') CloseGroup();
      else if (c == '"') Text();
      else Word();
    }
    // The group kept the line of its '[', so the message points there and not at the end of the
    // text.
    if (group_) throw KeyScriptError(group_->line, "'[' without ']'");
    return std::move(items_);
  }

 private:
  // False at the end of the text.
  bool SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') ++line_;
      // The comment's newline is left unread, so that the next round counts it in line_.
      if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        continue;
      }
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return true;
      ++at_;
    }
    return false;
  }

  void OpenGroup() {
    if (group_) throw KeyScriptError(line_, "'[' inside a group");
    group_ = ScriptItem{ScriptItem::Kind::Group, {}, {}, line_};
    ++at_;
  }

  void CloseGroup() {
    if (!group_) throw KeyScriptError(line_, "']' without '['");
    items_.push_back(std::move(*group_));
    group_.reset();
    ++at_;
  }

  // Inside a group all bytes join one item, typed together at one look; outside, each call makes
  // an item that waits its turn.
  void Emit(std::vector<std::uint8_t> bytes) {
    if (group_) group_->bytes.insert(group_->bytes.end(), bytes.begin(), bytes.end());
    else items_.push_back(ScriptItem{ScriptItem::Kind::Keys, std::move(bytes), {}, line_});
  }

  // The text between the quotes at at_, with \" and \\ for a quote and a backslash.
  std::string Quoted() {
    const int startLine = line_;
    std::string quoted;
    // The first step passes the opening quote. A quote may not run over a line end, so line_ needs
    // no counting here.
    for (++at_;;) {
      if (at_ >= text_.size() || text_[at_] == '\n') throw KeyScriptError(startLine, "a quote without its end");
      char c = text_[at_++];
      if (c == '"') return quoted;
      if (c == '\\') {
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\\'))
          throw KeyScriptError(line_, "only \\\" and \\\\ may follow a backslash");
        c = text_[at_++];
      }
      quoted += c;
    }
  }

  // Each character is emitted separately: "ab" outside a group is two items, typed at two waits.
  void Text() {
    for (const char c : Quoted()) {
      const auto key = KeyOfCharacter(c);
      if (!key) throw KeyScriptError(line_, "cannot type '" + Shown({&c, 1}) + "' on the US layout");
      Emit(Typed(*key));
    }
  }

  void Word() {
    // Tested before the word's end is sought, as the quoted code may hold characters that would
    // end a word.
    if (StartsWith(text_.substr(at_), ParticipantPrefix)) return Participant();
    const std::size_t start = at_;
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) == 0 && text_[at_] != '[' &&
           text_[at_] != ']' && text_[at_] != '#')
      ++at_;
    const std::string_view word = text_.substr(start, at_ - start);
    if (StartsWith(word, "screen:")) Screen(word.substr(7));
    else if (StartsWith(word, "down:")) Emit({Key(word.substr(5))});
    else if (StartsWith(word, "up:")) Emit({pc::scan::BreakOf(Key(word.substr(3)))});
    else if (StartsWith(word, "scan:")) Emit(RawBytes(word.substr(5)));
    else Chord(word);
  }

  // participant:"CODE", the quotes' text as a code, not as keys.
  void Participant() {
    // A group carries only bytes for one look at the keyboard, so steps without bytes are refused
    // inside it.
    if (group_) throw KeyScriptError(line_, "participant: inside a group");
    at_ += ParticipantPrefix.size();
    if (at_ >= text_.size() || text_[at_] != '"') throw KeyScriptError(line_, "participant: takes a code in quotes");
    const std::string code = Quoted();
    if (const std::string problem = results::ParticipantCodeProblem(code); !problem.empty())
      throw KeyScriptError(line_, problem);
    items_.push_back(ScriptItem{ScriptItem::Kind::Participant, {}, code, line_});
  }

  void Screen(std::string_view file) {
    if (group_) throw KeyScriptError(line_, "screen: inside a group");
    if (!IsScreenshotName(file)) throw KeyScriptError(line_, "a screenshot is a .txt, .png or .pbm file");
    items_.push_back(ScriptItem{ScriptItem::Kind::Screen, {}, std::string(file), line_});
  }

  std::uint8_t Key(std::string_view name) const {
    const auto scan = ScanCodeOfKey(name);
    if (!scan) throw KeyScriptError(line_, "unknown key '" + Shown(name) + "'");
    return *scan;
  }

  void Chord(std::string_view word) {
    std::vector<std::uint8_t> keys;
    for (;;) {
      // "LShift+a" is cut at 6 into LShift and a. With "a+" the rest is empty, which Key refuses
      // as an unknown key.
      const auto plus = word.find('+', 1);  // a leading '+' would be a key named "+", which none is
      keys.push_back(Key(word.substr(0, plus)));
      if (plus == std::string_view::npos) break;
      word.remove_prefix(plus + 1);
    }
    // Qualified because this method hides the free function of the same name.
    Emit(station::Chord(keys));
  }

  std::vector<std::uint8_t> RawBytes(std::string_view list) const {
    std::vector<std::uint8_t> bytes;
    for (;;) {
      const auto comma = list.find(',');
      const std::string_view hex = list.substr(0, comma);
      // One or two hex digits keep the value within a byte and std::stoul from failing. An empty
      // part, as in "1E,,9E" or after a last comma, is an error.
      if (hex.empty() || hex.size() > 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        throw KeyScriptError(line_, "scan: takes hexadecimal bytes separated by commas");
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(std::string(hex), nullptr, 16)));
      if (comma == std::string_view::npos) return bytes;
      list.remove_prefix(comma + 1);
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::vector<ScriptItem> items_;
  // Set from '[' to its ']'; whether it is set decides where Emit puts bytes.
  std::optional<ScriptItem> group_;
};

}  // namespace

bool IsScreenshotName(std::string_view file) {
  // The ending must follow at least one character and match in case: "a.png" passes, ".png" and
  // "a.PNG" do not.
  for (std::string_view ending : {".txt", ".png", ".pbm"})
    if (file.size() > ending.size() && file.substr(file.size() - ending.size()) == ending) return true;
  return false;
}

std::vector<ScriptItem> ParseKeyScript(std::string_view text) { return Parser(text).Parse(); }

}  // namespace station
