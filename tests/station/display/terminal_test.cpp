/*
 * Tests the terminal display from its parts up to whole runs. The parsers turn one key's bytes
 * into PC scan codes, and TerminalTextScreen turns text memory into escape sequences. The last
 * tests run the station in a pseudo-terminal through RunInPty, which gives back the exit status,
 * all the output and the terminal settings left behind. They then look past the last switch back
 * to the normal screen for what the user is left with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "station/display/terminal_keys.h"
#include "station/display/terminal_screen.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

using ::testing::HasSubstr;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TerminalKeys, TurnTheTerminalsSequencesIntoKeyPresses) {
  // The length is the number of input bytes the key used up. An unknown sequence such as CSI 99x
  // gives no codes but still has its full length of 5, so its tail is not taken for typed letters.
  const struct {
    const char* input;
    Bytes bytes;
    std::size_t length;
  } cases[] = {
      {"a", {0x1E, 0x9E}, 1},
      {"A", {0x2A, 0x1E, 0x9E, 0xAA}, 1},
      {"\r", {0x1C, 0x9C}, 1},
      {"\x7F", {0x0E, 0x8E}, 1},
      {"\x03", {0x1D, 0x46, 0xC6, 0x9D}, 1},  // Ctrl-C is Ctrl+Break
      {"\x0B", {0x1D, 0x25, 0xA5, 0x9D}, 1},  // Ctrl+K
      {"\x1B[A", {0x48, 0xC8}, 3},
      {"\x1B[D", {0x4B, 0xCB}, 3},
      {"\x1B[5~", {0x49, 0xC9}, 4},
      {"\x1B[3~", {0x53, 0xD3}, 4},
      {"\x1BOP", {0x3B, 0xBB}, 3},
      {"\x1B[21~", {0x44, 0xC4}, 5},
      {"\x1Bq", {0x38, 0x10, 0x90, 0xB8}, 2},  // Alt+q
      {"\x1B", {0x01, 0x81}, 1},               // Esc, nothing following
      {"\xD0\xB9", {0x10, 0x90}, 2},           // й lies on Q
      {"\xD0\x99", {0x2A, 0x10, 0x90, 0xAA}, 2},
      {"\x1B[99x", {}, 5},
  };
  for (const auto& c : cases) {
    // False says that no more bytes will follow, which makes a lone Esc the Esc key; with true,
    // unfinished input gives no key yet.
    const auto key = station::ParseTerminalKey(c.input, false);
    ASSERT_TRUE(key) << c.input;
    EXPECT_EQ(key->bytes, c.bytes) << c.input;
    EXPECT_EQ(key->length, c.length) << c.input;
  }
  EXPECT_FALSE(station::ParseTerminalKey("\x1B[", true));  // more may follow
  EXPECT_FALSE(station::ParseTerminalKey("\xD0", true));
}

TEST(TerminalKeys, TakeKeyPressesAndReleasesInTheKittyProtocol) {
  // Each sequence gives one event. In CSI 97;1:3u, 97 is the letter a, 1 means no modifiers and 3
  // is a release, hence 0x9E; 2 is a repeat and gives the make code again, and a missing event
  // type is a press. Plain text carries no release, so x gives both codes at once.
  const struct {
    const char* input;
    Bytes bytes;
  } cases[] = {
      {"\x1B[97u", {0x1E}},      {"\x1B[97;1:3u", {0x9E}},    {"\x1B[97;1:2u", {0x1E}},  // press, release, repeat
      {"\x1B[57441;2u", {0x2A}}, {"\x1B[57441;1:3u", {0xAA}}, {"\x1B[57442u", {0x1D}},   // the modifiers as keys
      {"\x1B[13u", {0x1C}},      {"\x1B[27;1:3u", {0x81}},    {"\x1B[1;1:3A", {0xC8}},  {"\x1B[D", {0x4B}},
      {"\x1B[5~", {0x49}},       {"\x1B[21;1:3~", {0xC4}},    {"\x1B[57399u", {0x52}},  {"\x1B[57413u", {0x4E}},
      {"\x1B[1;1:3P", {0xBB}},   {"\x1B[1234u", {}},          {"x", {0x2D, 0xAD}},
  };
  for (const auto& c : cases) {
    const auto key = station::ParseKittyKey(c.input, true);
    ASSERT_TRUE(key) << c.input + 1;
    EXPECT_EQ(key->bytes, c.bytes) << c.input + 1;
    // The whole sequence is used up even where its key is unknown and gives no codes.
    EXPECT_EQ(key->length, std::strlen(c.input)) << c.input + 1;
  }
  EXPECT_FALSE(station::ParseKittyKey("\x1B[97;1:", true));
}

TEST(TerminalScreen, DrawsOnlyTheCellsThatChangedInTheirColours) {
  pc::Memory memory;
  // Text memory holds 80 * 25 = 2000 cells of two bytes, the character in the low byte and the
  // attribute in the high one: 0x0720 is a blank in light grey on black.
  for (std::uint16_t cell = 0; cell < 2000; ++cell)
    memory.SetWord({0xB800, static_cast<std::uint16_t>(cell * 2)}, 0x0720);
  station::TerminalTextScreen screen;
  // The first update has nothing to compare with, so it draws from the top left corner; the 17
  // characters are the cursor move, the colours and the first blank.
  const std::string first = screen.Update(memory, 0, 0);
  EXPECT_EQ(first.substr(0, 17), "\x1B[1;1H\x1B[0;37;40m ");
  memory.SetWord({0xB800, 2 * (80 + 2)}, 0x0641);  // brown A at row 2, column 3
  // In 0x1E the background is 1 and the foreground 14. The PC counts blue as 1 and red as 4 where
  // the terminal has them the other way round, so blue becomes 44 and yellow 93.
  memory.SetWord({0xB800, 2 * (80 + 3)}, 0x1E80);  // yellow on blue А
  // The second cell follows the first directly and needs no cursor move. The cursor is given from
  // zero and sent from one: column 4, row 1 ends as 2;5.
  EXPECT_EQ(screen.Update(memory, 4, 1), "\x1B[2;3H\x1B[0;33;40mA\x1B[0;93;44m\xD0\x90\x1B[0m\x1B[2;5H");
  // With no cell changed, only the colour reset and the cursor's place are sent.
  EXPECT_EQ(screen.Update(memory, 0, 24), "\x1B[0m\x1B[25;1H");
}

struct PtyRun {
  int status;
  std::string output;
  termios after;
};

// Runs the vizora executable in a pseudo-terminal on the station directory in the
// folder (a new one, which the station fills, unless the test made it); the
// terminal's settings are read after it ends.
PtyRun RunInPty(const testing_support::TempFolder& folder, const std::string& script,
                const std::string& directory = "station") {
  folder.Write("keys.txt", script);
  int master = -1;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 30;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    // These strings must outlive the call below, which takes pointers into them.
    const std::string dir = (folder.Path() / directory).string(), keys = (folder.Path() / "keys.txt").string();
    execl(VIZORA_STATION, "vizora", "--display", "terminal", "--dir", dir.c_str(), "--keys", keys.c_str(), nullptr);
    _exit(99);
  }
  termios before{};
  tcgetattr(master, &before);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    // The output is read to its end before waitpid; a child blocked on a full terminal buffer
    // would never exit, and the wait would never return.
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  waitpid(child, &status, 0);
  termios after{};
  // The settings belong to the terminal and outlast the child, but they can be read only while the
  // master is open.
  tcgetattr(master, &after);
  close(master);
  return {WEXITSTATUS(status), output, after};
}

TEST(TerminalDisplay, ShowsAWholeTestingAndItsReport) {
  testing_support::TempFolder folder;
  std::string script = "Enter ";
  // The Enter before these leads to the first portrait; these 48 answer the ratings.
  for (int i = 0; i < 48; ++i) script += "Enter ";
  script += "Space n";
  const auto run = RunInPty(folder, script);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.output, HasSubstr("\x1B[?1049h"));
  EXPECT_THAT(run.output, HasSubstr("Scale"));
  EXPECT_THAT(run.output, HasSubstr("Testing No. 1"));
  // The text also appears on the alternate screen during the run, so only what follows the last
  // switch back proves that it stays visible.
  const auto left = run.output.rfind("\x1B[?1049l");  // then the last screen on the normal screen
  ASSERT_NE(left, std::string::npos);
  EXPECT_THAT(run.output.substr(left), HasSubstr("Testing No. 1"));
  EXPECT_THAT(run.output.substr(left),
              HasSubstr("Testing 1 is stored in " + (folder.Path() / "station" / "VIZORA.DAT").string()));
  EXPECT_NE(run.after.c_lflag & ECHO, 0U);
}

TEST(TerminalDisplay, SaysAtTheEndThatATestingEndedEarlyWasNotStored) {
  testing_support::TempFolder folder;
  // The first Enter leads to portrait 1 and the next four rate portraits 1 to 4.
  const auto run = RunInPty(folder, "Enter Enter Enter Enter Enter Esc");  // at portrait 5
  EXPECT_EQ(run.status, 0);
  const auto left = run.output.rfind("\x1B[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_THAT(run.output.substr(left), HasSubstr("No testing was stored; the testing begun was logged as ended early"));
}

TEST(TerminalDisplay, PutsTheTerminalBackAfterARunTimeError) {
  testing_support::TempFolder folder;
  folder.Write("VIZORA.PIC", "");                  // a portrait file with no records...
  folder.Write("Vizora.txt", "no separator\r\n");  // ...and texts without their separator: error 100
  // With "." the folder itself is the station directory, so the station meets the two files
  // written above.
  const auto run = RunInPty(folder, "Enter", ".");
  EXPECT_EQ(run.status, 100);
  const auto left = run.output.rfind("\x1B[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_THAT(run.output.substr(left), HasSubstr("Exit status 100."));
  // Input by lines and echo must both be on, or the shell that gets the terminal back would not
  // show what is typed.
  EXPECT_NE(run.after.c_lflag & ICANON, 0U);
  EXPECT_NE(run.after.c_lflag & ECHO, 0U);
}

}  // namespace
