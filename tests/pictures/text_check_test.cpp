#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

class ShippedTexts : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTexts, GiveNoWarnings) {
  std::ifstream in(std::filesystem::path(DATA_DIR) / GetParam() / "Vizora.txt", std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(Warnings(file), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTexts, ::testing::Values("en", "ru"));

}  // namespace
