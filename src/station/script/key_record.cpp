/*
 * Gathers the codes typed in a session into script items and writes the items out as key-script
 * text. Codes pile up in typed_ until EndWait or EndLook closes them as one item, whose kind tells
 * which of the two it was. KeyScriptText then has Words split each item's bytes into key-script
 * words and packs the results into lines.
 */
#include "station/script/key_record.h"

#include <cstdio>

#include "pc/devices/scan_codes.h"
#include "station/script/key_names.h"

namespace station {

namespace {

std::string Hex(std::uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

namespace scan = pc::scan;

bool IsMake(std::uint8_t byte) { return !scan::IsRelease(byte) && NameOfKey(byte).has_value(); }
bool IsBreak(std::uint8_t byte) { return scan::IsRelease(byte) && NameOfKey(scan::MakeOf(byte)).has_value(); }

// The bytes as key-script words, each typing its part.
std::vector<std::string> Words(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < bytes.size();) {
    // A chord: keys pressed one after another and released in the reverse order.
    std::size_t pressed = 0;
    while (at + pressed < bytes.size() && IsMake(bytes[at + pressed])) ++pressed;
    // Both halves must fit in what is left. A down, B down, A up, B up is no chord, as the
    // releases are not in reverse order: it falls through byte by byte to down:a down:b up:a up:b.
    bool chord = pressed > 0 && at + 2 * pressed <= bytes.size();
    for (std::size_t i = 0; chord && i < pressed; ++i)
      chord = bytes[at + pressed + i] == scan::BreakOf(bytes[at + pressed - 1 - i]);
    if (chord) {
      std::string word;
      for (std::size_t i = 0; i < pressed; ++i) (word += i == 0 ? "" : "+") += *NameOfKey(bytes[at + i]);
      words.push_back(word);
      at += 2 * pressed;
      continue;
    }
    const std::uint8_t byte = bytes[at++];
    if (IsMake(byte)) words.push_back("down:" + std::string(*NameOfKey(byte)));
    else if (IsBreak(byte)) words.push_back("up:" + std::string(*NameOfKey(scan::MakeOf(byte))));
    else words.push_back("scan:" + Hex(byte));
  }
  return words;
}

std::string ScanItem(const std::vector<std::uint8_t>& bytes) {
  std::string item = "scan:";
  for (std::size_t i = 0; i < bytes.size(); ++i) (item += i == 0 ? "" : ",") += Hex(bytes[i]);
  return item;
}

}  // namespace

void KeyRecorder::Close(ScriptItem::Kind kind) {
  // A wait or look at which nothing was typed leaves no item.
  if (typed_.empty()) return;
  items_.push_back(ScriptItem{kind, std::move(typed_), {}, 0});
  typed_.clear();
}

std::string KeyScriptText(const std::vector<ScriptItem>& items) {
  constexpr std::size_t LineLength = 78;
  std::string text =
      "# A recorded session: each item is typed at the program's next wait for a key,\n"
      "# [ ... ] ahead of it.\n";
  std::string line;
  for (const ScriptItem& item : items) {
    const std::vector<std::string> words = Words(item.bytes);
    std::string piece;
    if (item.kind == ScriptItem::Kind::Group) {
      piece = "[";
      for (const std::string& word : words) piece += " " + word;
      piece += " ]";
    } else {
      // Outside a group each word reads back as an item of its own, typed at a separate wait, so
      // several words are written as a single scan: item.
      piece = words.size() == 1 ? words.front() : ScanItem(item.bytes);
    }
    // The 1 is the space between items. A piece longer than the limit is not split but gets a line
    // to itself.
    if (!line.empty() && line.size() + 1 + piece.size() > LineLength) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + piece;
  }
  if (!line.empty()) text += line + "\n";
  return text;
}

}  // namespace station
