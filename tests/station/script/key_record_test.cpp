/*
 * Writes script items as text with KeyScriptText, compares the text with the expected words, and
 * parses it again with ParseKeyScript to get the same items back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "station/script/key_record.h"
#include "station/script/key_script.h"

namespace {

using station::ScriptItem;
using Kind = ScriptItem::Kind;

// Complete presses are written by name and a lone press or release as down: or up:. Bytes that
// form no single such item, like 1E,9E,30 with its last key still held, fall back to scan:,
// because splitting them would turn one wait into two.
TEST(KeyScriptText, WritesItemsThatReadBackTheSame) {
  const struct {
    std::vector<ScriptItem> items;
    std::string text;
  } cases[] = {
      {{{Kind::Keys, {0x1E, 0x9E}, {}, 0}}, "a"},
      {{{Kind::Keys, {0x1D, 0x38, 0x53, 0xD3, 0xB8, 0x9D}, {}, 0}}, "Ctrl+Alt+Del"},
      {{{Kind::Keys, {0x48}, {}, 0}, {Kind::Keys, {0xC8}, {}, 0}}, "down:Up up:Up"},
      {{{Kind::Group, {0x2A, 0x10, 0x90, 0xAA, 0x1C}, {}, 0}}, "[ LShift+q down:Enter ]"},
      {{{Kind::Keys, {0x1E, 0x9E, 0x30}, {}, 0}}, "scan:1E,9E,30"},  // one wait, one item
      {{{Kind::Keys, {0xE0}, {}, 0}, {Kind::Group, {0x4C, 0xCC, 0xFF}, {}, 0}}, "scan:E0 [ KP5 scan:FF ]"},
  };
  for (const auto& c : cases) {
    const std::string text = station::KeyScriptText(c.items);
    std::string body;  // the items, below the comment lines at the top
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (line.front() != '#') body += line + "\n";
    EXPECT_EQ(body, c.text + "\n");
    const auto parsed = station::ParseKeyScript(text);
    // The count is asserted before the loop, as a different number of items would make it index
    // past the shorter list.
    ASSERT_EQ(parsed.size(), c.items.size()) << c.text;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_EQ(parsed[i].kind, c.items[i].kind) << c.text;
      EXPECT_EQ(parsed[i].bytes, c.items[i].bytes) << c.text;
    }
  }
}

}  // namespace
