/*
 * Parses short key scripts and checks the bytes, the division into items and the errors that
 * ParseKeyScript gives. The first tests compare scan codes and item kinds; the later ones catch
 * KeyScriptError and look at its line or message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "station/script/key_script.h"

namespace {

using station::ParseKeyScript;
using station::ScriptItem;
using Bytes = std::vector<std::uint8_t>;

// Joins the bytes of the items in order. The borders between items are lost, so a wrong division
// goes unnoticed by tests that compare only this.
Bytes BytesOf(const std::vector<ScriptItem>& items) {
  Bytes all;
  for (const auto& item : items) all.insert(all.end(), item.bytes.begin(), item.bytes.end());
  return all;
}

// A chord presses its keys in the order written and releases them in reverse: Ctrl+Alt+Del is 1D
// 38 53, then D3 B8 9D. In quoted text a capital gets its own Shift, so B becomes 2A 30 B0 AA.
TEST(KeyScript, TurnsEveryKindOfItemIntoItsBytes) {
  const struct {
    const char* script;
    Bytes bytes;
  } cases[] = {
      {"a", {0x1E, 0x9E}},
      {"ENTER esc", {0x1C, 0x9C, 0x01, 0x81}},
      {"Alt+F10", {0x38, 0x44, 0xC4, 0xB8}},
      {"Ctrl+Alt+Del", {0x1D, 0x38, 0x53, 0xD3, 0xB8, 0x9D}},
      {"Alt+LShift+KPPlus", {0x38, 0x2A, 0x4E, 0xCE, 0xAA, 0xB8}},
      {"Home Up PgUp KP5 Ins Del SysReq PrtSc",
       {0x47, 0xC7, 0x48, 0xC8, 0x49, 0xC9, 0x4C, 0xCC, 0x52, 0xD2, 0x53, 0xD3, 0x54, 0xD4, 0x37, 0xB7}},
      {"\"aB\"", {0x1E, 0x9E, 0x2A, 0x30, 0xB0, 0xAA}},
      {R"("\"\\ #")", {0x2A, 0x28, 0xA8, 0xAA, 0x2B, 0xAB, 0x39, 0xB9, 0x2A, 0x04, 0x84, 0xAA}},
      {"down:LShift up:LShift", {0x2A, 0xAA}},
      {"scan:1E,9e,FF", {0x1E, 0x9E, 0xFF}},
      {"\"*\"", {0x2A, 0x09, 0x89, 0xAA}},  // the digit row's star, not the keypad's
      {"a # b is a comment\n  c", {0x1E, 0x9E, 0x2E, 0xAE}},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesOf(ParseKeyScript(c.script)), c.bytes) << c.script;
}

TEST(KeyScript, KeepsItemsGroupsAndScreensApart) {
  const auto items = ParseKeyScript("a \"bc\"\n[d Enter] screen:shot.png\ne");
  ASSERT_EQ(items.size(), 6U);
  EXPECT_EQ(items[1].bytes, (Bytes{0x30, 0xB0}));
  EXPECT_EQ(items[3].kind, ScriptItem::Kind::Group);
  EXPECT_EQ(items[3].bytes, (Bytes{0x20, 0xA0, 0x1C, 0x9C}));
  EXPECT_EQ(items[4].kind, ScriptItem::Kind::Screen);
  EXPECT_EQ(items[4].text, "shot.png");
  EXPECT_EQ(items[5].line, 3);
}

// A participant code is text of its own, not keys: blanks, quotes and letters beyond the US layout.
TEST(KeyScript, AParticipantItemGivesACode) {
  // The prefix is recognized in any mix of case shown here, and a backslash before a quote puts
  // the quote into the code instead of ending it.
  const auto items = ParseKeyScript(R"(a Participant:"P \"7\" é" b)");
  ASSERT_EQ(items.size(), 3U);
  EXPECT_EQ(items[1].kind, ScriptItem::Kind::Participant);
  EXPECT_EQ(items[1].text, "P \"7\" \u00E9");
  EXPECT_EQ(items[2].bytes, (Bytes{0x30, 0xB0}));
  const std::pair<const char*, const char*> refused[] = {
      {"participant:P7", "participant: takes a code in quotes"},
      {"[participant:\"P7\"]", "participant: inside a group"},
      {"participant:\"P\t7\"", "a participant code of printable characters is expected"},
      {"participant:\"P\u202E7\"", "a participant code without controls of the writing direction is expected"},
      {"participant:\"P7", "a quote without its end"},
  };
  for (const auto& [script, message] : refused) {
    try {
      ParseKeyScript(script);
      // Reached only if the parser accepts the script; without it a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error for " << script;
    } catch (const station::KeyScriptError& e) {
      // The message is made a string so that the text is compared and not the addresses of two
      // character arrays.
      EXPECT_EQ(e.what(), std::string(message)) << script;
    }
  }
}

TEST(KeyScript, NamesTheLineOfAnError) {
  const struct {
    const char* script;
    int line;
  } cases[] = {
      {"a\n\nNoSuchKey", 3},  {"\"open", 1},  {"[a [b]]", 1}, {"a ]", 1},     {"[a\nb", 1},    {"scan:1G", 1},
      {"screen:shot.gif", 1}, {"\"\\n\"", 1}, {"Alt+", 1},    {"\n\"é\"", 2}, {"\"a\tb\"", 1},
  };
  for (const auto& c : cases) {
    try {
      ParseKeyScript(c.script);
      ADD_FAILURE() << "no error for " << c.script;
    } catch (const station::KeyScriptError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.script;
    }
  }
}

TEST(KeyScript, SkipsAByteOrderMarkAndShowsBadWordsShortAndPrintable) {
  // The literal is split before the a because a hex escape takes every hex digit that follows, and
  // a is one.
  EXPECT_EQ(BytesOf(ParseKeyScript("\xEF\xBB\xBF"
                                   "a")),
            (Bytes{0x1E, 0x9E}));
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {std::string(100000, 'x'), "unknown key '" + std::string(40, 'x') + "...'"},
      {"caf\xC3\xA9\x01", "unknown key 'caf\\xC3\\xA9\\x01'"},
      {"\"\xC3\"", "cannot type '\\xC3' on the US layout"},
  };
  // A long word is cut to its first 40 characters with dots after it, so 100000 letters do not
  // flood the message. Bytes outside printable ASCII appear as hex escapes: é becomes \xC3\xA9.
  for (const auto& c : cases) {
    try {
      ParseKeyScript(c.script);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const station::KeyScriptError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
