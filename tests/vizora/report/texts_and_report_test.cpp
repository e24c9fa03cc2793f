/*
 * Checks how Vizora.txt is read and how a report is put together from it, using small texts made
 * for each case. Load returns the interface lines that follow the separator, and Compose returns
 * the report file for four levels. Both run the real classes on a scripted PC, where the interface
 * texts have to be loaded before the report is composed. Report tests look at the file for the
 * wording and at the screen for colours and wrapping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/runtime_program.h"
#include "support/vizora_files.h"
#include "vizora/report/report.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::ScriptedPc;

// Holds copies, since the objects they come from end with the run. The lists count from 0, so
// captions[9] is the tenth caption.
struct Loaded {
  int code;
  std::string prompt;
  std::vector<std::string> instructions, captions;
  std::string screen;  // the text screen's rows one after the other, as a wrapped line runs on
};

// When the separator is missing the program ends inside LoadInterfaceTexts; then code and screen
// carry the result and the lists stay empty.
Loaded Load(const std::string& text) {
  ScriptedPc pc;
  pc.Folder().Write("Vizora.txt", text);
  Loaded loaded{};
  loaded.code = pc.Run("", [&](runtime::Runtime& rt) {
    vizora::TextResource resource(rt);
    vizora::InterfaceTexts texts(rt);
    texts.LoadInterfaceTexts(resource);
    loaded.prompt = texts.PausePrompt();
    for (const auto& line : texts.InstructionLines()) loaded.instructions.emplace_back(line);
    for (const auto& line : texts.BoxCaptions()) loaded.captions.emplace_back(line);
  });
  for (int row = 1; row <= 25; ++row) loaded.screen += pc.ScreenRow(row);
  return loaded;
}

// Numbers the lines from 1, so that a test can tell which line landed in which place.
std::string Lines(int count, const std::string& word) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + std::to_string(i) + "\r\n";
  return text;
}

TEST(InterfaceTexts, FindTheFirstLineThatIsExactlyTheSeparator) {
  // A trailing blank, a leading blank and a sixth sign each spoil the match, so the fifth line is
  // the separator. After the prompt, line1 to line5 are instructions and line6 to line15 captions.
  const auto loaded = Load("x\r\n===== \r\n =====\r\n======\r\n=====\r\n=====\r\n" + Lines(15, "line"));
  EXPECT_EQ(loaded.code, 0);
  EXPECT_EQ(loaded.prompt, "=====");  // a second separator is the prompt
  EXPECT_EQ(loaded.instructions[0], "line1");
  EXPECT_EQ(loaded.captions[9], "line15");
}

TEST(InterfaceTexts, CutLongLinesAndKeepEmptyOnesInPlace) {
  const std::string fifty(50, 'i');
  // The cut parts must be dropped and not carried on: after the instruction cut to 36 characters
  // the next one is i1. The empty line holds its place, so c3 stays the third caption.
  const auto loaded = Load("=====\r\n" + std::string(40, 'p') + "\r\n" + fifty + "\r\n" + Lines(4, "i") +
                           "c1\r\n\r\nc3\r\n" + std::string(20, 'c') + "\r\n");
  EXPECT_EQ(loaded.prompt, std::string(30, 'p'));
  EXPECT_EQ(loaded.instructions[0], std::string(36, 'i'));
  EXPECT_EQ(loaded.instructions[1], "i1");
  EXPECT_EQ(loaded.captions[1], "");
  EXPECT_EQ(loaded.captions[2], "c3");
  EXPECT_EQ(loaded.captions[3], std::string(16, 'c'));
  EXPECT_EQ(loaded.captions[4], "");  // fewer lines than sixteen: empty strings
}

TEST(InterfaceTexts, StopAtByte26) {
  // Byte 26 is the DOS end-of-text mark. The rest of its line and the lines after it count as
  // absent and give empty strings.
  const auto loaded = Load(
      "=====\r\nprompt\r\nins\x1A"
      "tail\r\nmore\r\n");
  EXPECT_EQ(loaded.instructions[0], "ins");
  EXPECT_EQ(loaded.instructions[1], "");
  EXPECT_EQ(loaded.captions[9], "");
}

TEST(InterfaceTexts, AFileOfLineFeedsOnlyHasNoSeparatorAndEndsTheProgram) {
  // A lone LF does not end a line, so this whole text is one long line that is not equal to the
  // separator.
  const auto loaded = Load("=====\nprompt\n" + std::string(14, '\n'));
  EXPECT_EQ(loaded.code, 100);
  EXPECT_EQ(Load("no separator at all\r\n").code, 100);
  EXPECT_EQ(Load(testing_support::InterfacePart()).code, 0);  // the separator and sixteen lines alone
  EXPECT_EQ(Load("=====\r\nLF\nin a line\r\n").prompt, "LF\nin a line");
}

TEST(InterfaceTexts, TheMissingSeparatorSaysWhenTheLinesEndInLineFeedsAlone) {
  const std::string message = "Run-time error 100: no separator line \"=====\" in Vizora.txt";
  const std::string hint = ": its lines end in LF where CR LF is expected";
  const auto lineFeeds = Load("x\n=====\nprompt\n");
  // The message has 59 characters and the hint 45, so they wrap on an 80-column row; the joined
  // rows let the search find them in one piece.
  EXPECT_THAT(lineFeeds.screen, HasSubstr(message + hint)) << lineFeeds.screen;
  const auto none = Load("no separator at all\r\n");
  // A blank straight after the file name shows that the message ends there.
  EXPECT_THAT(none.screen, HasSubstr(message + " ")) << none.screen;
  EXPECT_THAT(none.screen, Not(HasSubstr(hint)));
}

// Composes the report for the levels with the pause answered.
std::string Compose(ScriptedPc& pc, const std::string& text, std::array<int, 4> levels) {
  pc.Folder().Write("Vizora.txt", text);
  // Space is for the pause; without a key the run would not end with code 0.
  const int code = pc.Run("Space", [&](runtime::Runtime& rt) {
    vizora::TextResource resource(rt);
    vizora::InterfaceTexts texts(rt);
    texts.LoadInterfaceTexts(resource);
    vizora::Report report(rt, resource, texts);
    vizora::Profile profile{};
    // Levels counts from 1 and the array from 0, so levels[0] is the level of F1.
    for (int v = 1; v <= 4; ++v) profile.Levels[v] = static_cast<std::int16_t>(levels[static_cast<std::size_t>(v - 1)]);
    report.ComposeReport(profile);
  });
  EXPECT_EQ(code, 0);
  return pc.Folder().Read("VIZORA.TMP");
}

TEST(Report, PicksOneSectionABlockByTheLevels) {
  ScriptedPc pc;
  // Level 0 picks section 3 in blocks 1, 3, 4 and 10. The blocks between and after them that deal
  // with pairs print nothing at level 0.
  EXPECT_EQ(Compose(pc, testing_support::TextFile(), {0, 0, 0, 0}), "B1S3\r\nB3S3\r\nB4S3\r\nB10S3\r\n");
  ScriptedPc other;
  // In the single-scale blocks the section is the level plus 3: -2 gives section 1 in block 1, and
  // 2 gives section 5 in block 10. Block 2, for the pair F1/F2, prints its section 2 at -2 and 1.
  EXPECT_EQ(Compose(other, testing_support::TextFile(), {-2, 1, 0, 2}),
            "B1S1\r\nB2S2\r\nB3S4\r\nB4S3\r\nB8S4\r\nB9S2\r\nB10S5\r\n");
}

TEST(Report, PausesAfterTheSixthBlockWithThePromptInRed) {
  ScriptedPc pc;
  Compose(pc, testing_support::TextFile(), {0, 0, 0, 0});
  // B1S3, B3S3, B4S3 on rows 1..3, a line end, the prompt on row 5 from column 51.
  EXPECT_EQ(pc.ScreenRow(5).substr(50, 20), "Press a key to go on");
  EXPECT_EQ(pc.AttributeAt(51, 5), 4);
  // Block 10 comes after the pause and starts on the row below the prompt, back in the normal
  // colour 6.
  EXPECT_EQ(pc.ScreenRow(6).substr(0, 5), "B10S3");
  EXPECT_EQ(pc.AttributeAt(1, 6), 6);
}

// Level 0 picks section 3, the text between the third and fourth header, so the given lines open
// the report.
std::string OneBlockText(const std::string& sectionLines) {
  // Block 1 carries the lines in its section 3; the other blocks are empty of text.
  std::string text = "F\r\nF\r\nF\r\n" + sectionLines + "F\r\nF\r\nF\r\n-\r\n";
  for (int b = 2; b <= 10; ++b) text += "F\r\nF\r\nF\r\nF\r\nF\r\nF\r\n-\r\n";
  return text + testing_support::InterfacePart();
}

TEST(Report, HighlightsBetweenDoubleQuotesOnScreenOnly) {
  ScriptedPc pc;
  // Each quote switches the highlight and takes no place on the screen or in the file, so y stands
  // in column 2 with attribute 14.
  EXPECT_EQ(Compose(pc, OneBlockText("x\"y\"z\r\n"), {0, 0, 0, 0}).substr(0, 5), "xyz\r\n");
  EXPECT_EQ(pc.ScreenRow(1).substr(0, 3), "xyz");
  EXPECT_EQ(pc.AttributeAt(1, 1), 6);
  EXPECT_EQ(pc.AttributeAt(2, 1), 14);
  EXPECT_EQ(pc.AttributeAt(3, 1), 6);
}

TEST(Report, CarriesAnOpenHighlightIntoTheNextSection) {
  ScriptedPc pc;
  // One quote opens the highlight and nothing in this block closes it. The quote in block 3 does,
  // so b and c are highlighted and d is not.
  std::string text = "F\r\nF\r\nF\r\na\"b\r\nF\r\nF\r\nF\r\n-\r\n";
  text += "F\r\nF\r\nF\r\nF\r\nF\r\n-\r\n";               // pair F1/F2: nothing at level 0
  text += "F\r\nF\r\nF\r\nc\"d\r\nF\r\nF\r\nF\r\n-\r\n";  // F2 section 3
  for (int b = 4; b <= 10; ++b) text += "F\r\nF\r\nF\r\nF\r\nF\r\nF\r\n-\r\n";
  EXPECT_EQ(Compose(pc, text + testing_support::InterfacePart(), {0, 0, 0, 0}).substr(0, 8), "ab\r\ncd\r\n");
  EXPECT_EQ(pc.AttributeAt(2, 1), 14);
  EXPECT_EQ(pc.AttributeAt(1, 2), 14);  // still highlighted in the next block
  EXPECT_EQ(pc.AttributeAt(2, 2), 6);
}

TEST(Report, CutsLongLinesAndPrintsAnEmptySectionAsOneEmptyLine) {
  ScriptedPc pc;
  const std::string file = Compose(pc, OneBlockText(std::string(100, 'w') + "\r\n\r\n"), {0, 0, 0, 0});
  // 80 characters and their line end, the section's own empty line, then one empty line for block
  // 3, whose section 3 has no text: 80 + 6 bytes.
  EXPECT_EQ(file.substr(0, 86), std::string(80, 'w') + "\r\n\r\n\r\n");
  EXPECT_EQ(pc.ScreenRow(2), std::string(80, ' '));  // the 80 characters wrapped: an empty row follows
  ScriptedPc empty;
  EXPECT_EQ(Compose(empty, OneBlockText(""), {0, 0, 0, 0}).substr(0, 2), "\r\n");
}

TEST(Report, TheEndOfTheContentEndsTheSectionAndTheBlocks) {
  ScriptedPc pc;
  // Section 3 of the first block runs on through the interface lines to the end.
  const std::string file = Compose(pc, "F\r\nF\r\nF\r\nlast\r\n" + testing_support::InterfacePart(), {0, 0, 0, 0});
  // The separator is not a header, so it is printed like the section's other lines.
  EXPECT_EQ(file.substr(0, 13), "last\r\n=====\r\n");
  // The file ends with the last interface line, so the later blocks added nothing, not even an
  // empty line.
  EXPECT_EQ(file.substr(file.size() - 6), "like\r\n");
}

}  // namespace
