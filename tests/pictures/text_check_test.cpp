#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/text_check.h"

using ::testing::HasSubstr;

namespace {

// A well-formed file: ten blocks of one section (lines 1-40), the separator (41),
// the prompt (42), five instructions (43-47) and ten captions (48-57).
std::vector<std::string> WellFormed() {
  std::vector<std::string> lines;
  for (int block = 0; block < 10; ++block)
    for (const char* line : {"F section", "A line of text.", "F closing", "- end"}) lines.emplace_back(line);
  for (const char* line :
       {"=====", "Press a key.", "Rate the face.", "Left and Right move,", "Enter accepts,", "Esc ends.", "", "",
        "dislike", "dislike a bit", "", "", "neutral", "like a bit", "", "", "like"})
    lines.emplace_back(line);
  return lines;
}

// Ends each line, the last included, with the given line end; line feeds alone make the checker
// miss the separator.
std::vector<std::uint8_t> Bytes(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return {text.begin(), text.end()};
}

std::string Warnings(const std::vector<std::uint8_t>& file) {
  std::string text;
  for (const auto& warning : pictures::CheckTexts(file))
    text += std::to_string(warning.line) + ": " + warning.message + "\n";
  return text;
}

TEST(TextCheck, FindsNothingInAWellFormedFile) { EXPECT_EQ(Warnings(Bytes(WellFormed())), ""); }

TEST(TextCheck, NamesEachFaultWithItsLine) {
  // The lambdas capture nothing and so convert to plain function pointers; each gets a fresh copy
  // of the well-formed lines. The match is on a part of the output, so a change may raise other
  // warnings besides the one named.
  const struct {
    const char* fault;
    void (*change)(std::vector<std::string>&);
    const char* expected;
  } cases[] = {
      {"no separator", [](auto& l) { l[40] = "===== "; }, "58: no separator line"},
      {"report line too long", [](auto& l) { l[1] = std::string(85, 'x'); },
       "2: a report line of 85 characters: the report shows the first 80"},
      {"block without sections", [](auto& l) { l[8] = l[10] = "text"; }, "9: block 3 (lines 9-12) has no section"},
      {"fewer blocks", [](auto& l) { l.erase(l.begin() + 36, l.begin() + 40); },
       "37: only 9 blocks before the separator line"},
      {"pause prompt too long", [](auto& l) { l[41] = std::string(31, 'p'); },
       "42: the pause prompt has 31 characters; the program keeps the first 30"},
      {"instruction too long", [](auto& l) { l[43] = std::string(40, 'i'); },
       "44: instruction line 2 has 40 characters; the program keeps the first 36"},
      {"caption too long", [](auto& l) { l[50] = "a very long caption"; }, "51: box caption 4 has 19 characters"},
      {"a letter outside the driver's set", [](auto& l) { l[52] = "\xA2\xE1\xF1 \xE0\xA0\xA2\xAD\xAE"; },
       "53: column 3: byte F1h is not in the driver's character set"},
      {"a control code", [](auto& l) { l[44] = "Enter\taccepts"; }, "45: column 6: byte 09h is a control code"},
      {"overlapping boxes",
       [](auto& l) {
         l[54] = "like";
         l[55] = "much";
       },
       "56: boxes 4 (188,156)-(276,180) and 5 (252,172)-(292,196) overlap"},
      {"a box outside the panel", [](auto& l) { l[48] = "strongly dislike"; },
       "48: box 1 (-4,180)-(132,196) reaches outside the panel field (0,150)-(319,199)"},
  };
  for (const auto& c : cases) {
    auto lines = WellFormed();
    c.change(lines);
    const std::string warnings = Warnings(Bytes(lines));
    EXPECT_THAT(warnings, HasSubstr(c.expected)) << c.fault << ":\n" << warnings;
  }
}

TEST(TextCheck, SaysWhenTheLinesEndInLineFeedsAlone) {
  EXPECT_THAT(
      Warnings(Bytes(WellFormed(), "\n")),
      HasSubstr("no separator line \"=====\": the program stops at start-up (the lines end in line feeds alone"));
}

TEST(TextCheck, OnlyAMissingSeparatorStopsTheProgram) {
  auto lines = WellFormed();
  // Removes both lines that begin with F from the third block, which leaves it without a section.
  lines[8] = lines[10] = "text";
  lines[43] = std::string(40, 'i');
  const auto found = pictures::CheckTexts(Bytes(lines));
  ASSERT_EQ(found.size(), 2U);
  EXPECT_FALSE(found[0].stopsProgram);
  EXPECT_FALSE(found[1].stopsProgram);
  // One more character and the line is no separator. Its warning comes last and is the only one
  // that stops the program.
  lines[40] = "=====x";
  const auto stopping = pictures::CheckTexts(Bytes(lines));
  ASSERT_FALSE(stopping.empty());
  EXPECT_THAT(stopping.back().message, HasSubstr("no separator line"));
  EXPECT_TRUE(stopping.back().stopsProgram);
  EXPECT_EQ(std::count_if(stopping.begin(), stopping.end(), [](const auto& w) { return w.stopsProgram; }), 1);
}

std::vector<std::uint8_t> ShippedFile(const std::string& language) {
  // Binary mode keeps the line ends and the code page bytes as they are. A file that can't be
  // opened gives an empty vector, which GiveNoWarnings rules out before it looks for warnings.
  std::ifstream in(std::filesystem::path(DATA_DIR) / language / "Vizora.txt", std::ios::binary);
  return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The Russian letters of code page 866 as an editor saves them in UTF-8.
std::vector<std::uint8_t> InUtf8(const std::vector<std::uint8_t>& cp866) {
  std::vector<std::uint8_t> utf8;
  for (const std::uint8_t byte : cp866) {
    if (byte < 0x80) {
      utf8.push_back(byte);
      continue;
    }
    EXPECT_TRUE(byte <= 0xAF || (byte >= 0xE0 && byte <= 0xEF)) << "not a letter: " << int{byte};
    // Code page 866 keeps these letters in two runs: 80h-AFh are U+0410 to U+043F and E0h-EFh are
    // U+0440 to U+044F. Byte 8Bh becomes U+041B, whose upper bits give D0h and whose lower six
    // give 9Bh.
    const unsigned letter = byte <= 0xAF ? 0x410U + (byte - 0x80U) : 0x440U + (byte - 0xE0U);
    utf8.push_back(static_cast<std::uint8_t>(0xC0U | (letter >> 6U)));
    utf8.push_back(static_cast<std::uint8_t>(0x80U | (letter & 0x3FU)));
  }
  return utf8;
}

TEST(TextCheck, SaysWhereAFileInUtf8BeginsAndHowToConvertIt) {
  auto lines = WellFormed();
  lines[1] = "\xD0\x9B\xD0\xB8\xD1\x86\xD0\xBE";  // Лицо
  // Compares the whole output: the encoding is reported once, with no further complaints about the
  // single bytes.
  EXPECT_EQ(Warnings(Bytes(lines)),
            "2: the file is in UTF-8 (this is its first line with such a character), which the program shows as "
            "other signs: it reads code page 866; convert it with iconv -f utf-8 -t cp866 Vizora.txt > "
            "Vizora-cp866.txt, and check that file\n");
  EXPECT_THAT(Warnings(Bytes(lines, "\n")), HasSubstr("2: the file is in UTF-8")) << "an editor's line";

  const auto russian = InUtf8(ShippedFile("ru"));
  const auto found = pictures::CheckTexts(russian);
  ASSERT_EQ(found.size(), 1U) << Warnings(russian);
  EXPECT_EQ(found[0].line, 1);
  EXPECT_FALSE(found[0].stopsProgram);
  EXPECT_THAT(found[0].message, HasSubstr("iconv -f utf-8 -t cp866 Vizora.txt"));

  // The mark is three bytes long, so the advised tail -c +4 starts at the first byte after it.
  std::vector<std::uint8_t> marked = {0xEF, 0xBB, 0xBF};
  const auto english = ShippedFile("en");
  marked.insert(marked.end(), english.begin(), english.end());
  EXPECT_THAT(Warnings(marked), HasSubstr("1: the file begins with the UTF-8 byte-order mark EF BB BF, so it is in "
                                          "UTF-8, which the program shows as other signs: it reads code page 866; "
                                          "convert it with tail -c +4 Vizora.txt | iconv -f utf-8 -t cp866"));
}

// Code page 866 is never taken for UTF-8, though some of its letters in a row
// form a character of UTF-8 (р а з: E0 A0 A7).
TEST(TextCheck, TakesCodePage866ForNoUtf8) {
  auto lines = WellFormed();
  // E0 A0 A7 alone would be a valid UTF-8 character, but the A3 after it is a continuation byte
  // without a lead byte, so the line as a whole is not UTF-8.
  lines[1] = "\xE0\xA0\xA7\xA3\xAE\xA2\xAE\xE0";  // разговор
  EXPECT_EQ(Warnings(Bytes(lines)), "");
}

class ShippedTexts : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTexts, GiveNoWarnings) {
  const std::vector<std::uint8_t> file = ShippedFile(GetParam());
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(Warnings(file), "");
}

// Each value is a folder under DATA_DIR; a further language is checked here only once it is
// listed.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedTexts, ::testing::Values("en", "ru"));

}  // namespace
