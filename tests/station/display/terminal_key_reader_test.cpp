/*
 * Feeds terminal bytes to TerminalKeyReader and compares the PC scan codes that come out. Each
 * call is given its time as an argument, so the silences that tell Esc from Alt are tested without
 * waiting. A reader made with false gives a press and its release together, while one made with
 * true takes them from separate sequences. The last test checks PickTerminalAnswers, which parts
 * the terminal's replies from typed keys.
 */
#include "station/display/terminal_key_reader.h"

#include "station/display/control_sequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

// One call of Read. Times count from the start of the case, not from the previous arrival, and
// empty bytes stand for a look at the clock with nothing received.
struct Arrival {
  std::string_view bytes;
  int at;  // milliseconds
};

TEST(TerminalKeyReader, TurnsWhatTheTerminalSendsIntoMakeAndBreakCodes) {
  // A break code is the make code plus 0x80, as 0x2D and 0xAD for x. Modifiers go down before the
  // key and come up after it in reverse order. In a sequence the modifier number is 1 plus Shift
  // 1, Alt 2 and Ctrl 4: in CSI 1;6H, 6 - 1 = 5 is Ctrl and Shift, giving 1D 2A, then 47 C7 for
  // Home, then AA 9D.
  const struct {
    const char* name;
    std::vector<Arrival> arrivals;
    Bytes codes;
  } cases[] = {
      {"lone Esc, then silence", {{"\x1B", 0}, {"", 50}}, {0x01, 0x81}},
      {"Esc, then a key after the silence", {{"\x1B", 0}, {"", 60}, {"x", 100}}, {0x01, 0x81, 0x2D, 0xAD}},
      {"Esc and x at once: Alt+X", {{"\x1Bx", 0}}, {0x38, 0x2D, 0xAD, 0xB8}},
      {"Esc and x in two reads, close together", {{"\x1B", 0}, {"x", 10}}, {0x38, 0x2D, 0xAD, 0xB8}},
      {"CSI 21;3~: Alt+F10", {{"\x1B[21;3~", 0}}, {0x38, 0x44, 0xC4, 0xB8}},
      {"Esc before CSI 21~: Alt+F10", {{"\x1B\x1B[21~", 0}}, {0x38, 0x44, 0xC4, 0xB8}},
      {"CSI 1;5D: Ctrl+Left", {{"\x1B[1;5D", 0}}, {0x1D, 0x4B, 0xCB, 0x9D}},
      {"CSI 1;2A: Shift+Up", {{"\x1B[1;2A", 0}}, {0x2A, 0x48, 0xC8, 0xAA}},
      {"CSI 1;3F: Alt+End", {{"\x1B[1;3F", 0}}, {0x38, 0x4F, 0xCF, 0xB8}},
      {"CSI 1;6H: Ctrl+Shift+Home", {{"\x1B[1;6H", 0}}, {0x1D, 0x2A, 0x47, 0xC7, 0xAA, 0x9D}},
      {"CSI 1;4P: Alt+Shift+F1", {{"\x1B[1;4P", 0}}, {0x38, 0x2A, 0x3B, 0xBB, 0xAA, 0xB8}},
      {"CSI 5;8~: Ctrl+Alt+Shift+PgUp", {{"\x1B[5;8~", 0}}, {0x1D, 0x38, 0x2A, 0x49, 0xC9, 0xAA, 0xB8, 0x9D}},
      {"CSI 3;5~: Ctrl+Del", {{"\x1B[3;5~", 0}}, {0x1D, 0x53, 0xD3, 0x9D}},
      {"CSI 15;2~: Shift+F5", {{"\x1B[15;2~", 0}}, {0x2A, 0x3F, 0xBF, 0xAA}},
      {"CSI 2;7~: Ctrl+Alt+Ins", {{"\x1B[2;7~", 0}}, {0x1D, 0x38, 0x52, 0xD2, 0xB8, 0x9D}},
      {"SS3 P: F1", {{"\x1BOP", 0}}, {0x3B, 0xBB}},
      {"SS3 2Q: Shift+F2", {{"\x1BO2Q", 0}}, {0x2A, 0x3C, 0xBC, 0xAA}},
      {"SS3 5C: Ctrl+Right", {{"\x1BO5C", 0}}, {0x1D, 0x4D, 0xCD, 0x9D}},
      {"a sequence split over two reads", {{"\x1B[1;", 0}, {"5D", 5}}, {0x1D, 0x4B, 0xCB, 0x9D}},
      {"Esc [ and then silence: Alt+[", {{"\x1B[", 0}, {"", 50}}, {0x38, 0x1A, 0x9A, 0xB8}},
      {"a Russian letter in UTF-8", {{"\xD1\x84", 0}}, {0x1E, 0x9E}},                                    // ф lies on A
      {"a Russian capital split over two reads", {{"\xD0", 0}, {"\xAF", 3}}, {0x2A, 0x2C, 0xAC, 0xAA}},  // Я on Z
      {"two keys in one read", {{"a\x1B[B", 0}}, {0x1E, 0x9E, 0x50, 0xD0}},
  };
  for (const auto& c : cases) {
    // A reader holds unfinished bytes between calls, so each case needs a fresh one.
    station::TerminalKeyReader reader(false);
    Bytes codes;
    for (const Arrival& arrival : c.arrivals) {
      const Bytes read = reader.Read(arrival.bytes, milliseconds(arrival.at));
      codes.insert(codes.end(), read.begin(), read.end());
    }
    EXPECT_EQ(codes, c.codes) << c.name;
    // No remaining silence means that nothing is held; codes that match would not show a leftover
    // byte by themselves.
    EXPECT_FALSE(reader.Silence(milliseconds(1000))) << c.name << ": bytes held back";
  }
}

TEST(TerminalKeyReader, HoldsALoneEscapeForTheSilenceOnly) {
  station::TerminalKeyReader reader(false);
  EXPECT_TRUE(reader.Read("\x1B", milliseconds(100)).empty());
  EXPECT_EQ(reader.Silence(milliseconds(100)), station::TerminalKeyReader::EscapeSilence);
  // Esc came at 100 and the silence lasts 50 ms, so 20 are left at 130. At 149 it is still held,
  // and at exactly 150 it is given out.
  EXPECT_EQ(reader.Silence(milliseconds(130)), milliseconds(20));
  EXPECT_TRUE(reader.Read("", milliseconds(149)).empty());
  EXPECT_EQ(reader.Read("", milliseconds(150)), (Bytes{0x01, 0x81}));
  EXPECT_FALSE(reader.Silence(milliseconds(150)));
}

TEST(TerminalKeyReader, KeepsTheKittyProtocolsPressesAndReleases) {
  station::TerminalKeyReader reader(true);
  // Alt arrives as a key of its own, so F10 adds no Alt codes, and neither key is released until
  // its sequence with event type 3 comes.
  EXPECT_EQ(reader.Read("\x1B[57443u\x1B[21~", milliseconds(0)), (Bytes{0x38, 0x44}));
  EXPECT_EQ(reader.Read("\x1B[21;1:3~\x1B[57443;1:3u", milliseconds(1)), (Bytes{0xC4, 0xB8}));
  // Here Esc has a complete sequence of its own, so it is given out at once without a silence.
  EXPECT_EQ(reader.Read("\x1B[27u\x1B[27;1:3u", milliseconds(2)), (Bytes{0x01, 0x81}));
}

TEST(TerminalAnswers, ArePickedOutOfTheKeysTypedMeanwhile) {
  const struct {
    std::string_view received;
    bool kittyFlags, attributes;
    std::string_view typed;
  } cases[] = {
      {"\x1B[?0u\x1B[?62;22c", true, true, ""},      {"\x1B[?62;c", false, true, ""},  // no kitty protocol
      {"\rc\x1B[?1u\x1B[?64;1c", true, true, "\rc"},                                   // Enter and c typed first
      {"\x1B[?0u\x1B[?6", true, false, ""},                                            // the attributes still to come
      {"\x1B[?62c\x1B[A", false, true, "\x1B[A"},
  };
  // An answer cut short counts neither as an answer nor as typed keys, while a plain c outside a
  // sequence stays typed.
  for (const auto& c : cases) {
    const auto answers = station::PickTerminalAnswers(c.received);
    // The first byte, Esc or Enter in these cases, is left out of the message.
    EXPECT_EQ(answers.kittyFlags, c.kittyFlags) << c.received.substr(1);
    EXPECT_EQ(answers.attributes, c.attributes) << c.received.substr(1);
    EXPECT_EQ(answers.typed, c.typed) << c.received.substr(1);
  }
}

}  // namespace
