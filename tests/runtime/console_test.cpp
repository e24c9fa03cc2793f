/*
 * Runs small programs on a scripted PC and checks what the number reader and the screen routines
 * return, echo and leave on the screen. Run feeds the script's keys to the lambda and returns the
 * exit code, so a run-time error is seen as its number. Screen rows and columns count from 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/text_input.h"
#include "support/runtime_program.h"

using ::testing::HasSubstr;

namespace {

using testing_support::ScriptedPc;

struct NumberCase {
  const char* typed;
  std::optional<std::int32_t> value;  // nothing: run-time error 106
};

// The lower limit is written -2147483647 - 1 because 2147483648 doesn't fit a 32-bit int. A blank
// ends the number, so "  7  8" gives 7, while letters directly after the digits are an error.
TEST(NumberReader, ReadsWholeNumbersAsTheRunTimeDoes) {
  // clang-format off
  const NumberCase cases[] = {
      {" 12", 12},      {"+3", 3},    {"$A", 10},         {"$a", 10},
      {"-5", -5},       {"0", 0},     {"12abc", {}},      {"abc", {}},
      {"-", {}},        {"+", {}},    {"$", {}},          {"$G", {}},
      {"2147483647", 2147483647},     {"2147483648", {}}, {"-2147483648", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},      {"  7  8", 7},
  };
  // clang-format on
  for (const NumberCase& c : cases) {
    ScriptedPc pc;
    // Stays empty on an error, because the program ends inside ReadNumber and the assignment isn't
    // reached.
    std::optional<std::int32_t> read;
    const std::string script = std::string("\"") + c.typed + "\" Enter";
    const auto code = pc.Run(script, [&](runtime::Runtime& rt) { read = rt.Input().ReadNumber(); });
    if (c.value) {
      EXPECT_EQ(code, 0) << c.typed;
      EXPECT_EQ(read, c.value) << c.typed;
    } else {
      EXPECT_EQ(code, 106) << c.typed;
      EXPECT_FALSE(read.has_value()) << c.typed;
    }
  }
}

TEST(NumberReader, EnterAloneKeepsWaitingAndWritesNothing) {
  ScriptedPc pc;
  std::int32_t read = 0;
  const auto code = pc.Run(R"(Enter Enter "42" Enter)", [&](runtime::Runtime& rt) {
    rt.Screen().Write("? ");
    read = rt.Input().ReadNumber();
    rt.Input().SkipLine();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read, 42);
  // Each Enter is echoed as a line break: the prompt stays on row 1, row 2 is blank and 42 lands
  // on row 3.
  EXPECT_EQ(pc.ScreenRow(1).substr(0, 3), "?  ");
  EXPECT_EQ(pc.ScreenRow(2).substr(0, 1), " ");
  EXPECT_EQ(pc.ScreenRow(3).substr(0, 3), "42 ");
}

TEST(NumberReader, TheInvalidNumberReportNamesTheError) {
  ScriptedPc pc;
  EXPECT_EQ(pc.Run(R"("abc" Enter)", [](runtime::Runtime& rt) { rt.Input().ReadNumber(); }), 106);
  EXPECT_THAT(pc.ScreenRow(2), HasSubstr("106"));
}

TEST(Console, ReadKeyGivesExtendedKeysAsZeroThenTheCode) {
  ScriptedPc pc;
  std::string keys;
  pc.Run("Left a", [&](runtime::Runtime& rt) {
    for (int i = 0; i < 3; ++i) keys += static_cast<char>(rt.Screen().ReadKey());
  });
  // Left gives two bytes, so three reads take two keys. The literal is split because \x4Ba would
  // be one escape, and its length is given because it begins with a zero byte.
  EXPECT_EQ(keys, std::string("\0\x4B"
                              "a",
                              3));
}

TEST(Console, ReadLineEchoesAndEdits) {
  ScriptedPc pc;
  std::string line;
  pc.Run(R"("abx" Backspace "c" Left Enter)", [&](runtime::Runtime& rt) { line = rt.Screen().ReadLine(); });
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(pc.ScreenRow(1).substr(0, 4), "abc ");
}

TEST(Console, WritesWrapAtColumn80AndScrollBelowTheLastRow) {
  ScriptedPc pc;
  pc.Run("", [](runtime::Runtime& rt) {
    rt.Screen().TextColor(6);
    // X fills the last cell and the wrap scrolls it up to row 24, with Y starting row 25. Z
    // follows Y since neither later GoToXY moves the cursor, and -42 is padded to five places.
    rt.Screen().GoToXY(80, 25);
    rt.Screen().Write("XY");
    rt.Screen().GoToXY(81, 1);  // outside: the cursor stays
    rt.Screen().GoToXY(0, 5);
    rt.Screen().Write("Z");
    rt.Screen().WriteNumber(-42, 5);
  });
  EXPECT_EQ(pc.ScreenRow(24)[79], 'X');
  EXPECT_EQ(pc.ScreenRow(25).substr(0, 7), "YZ  -42");
  EXPECT_EQ(pc.AttributeAt(1, 25), 6);
}

TEST(Console, KeyPressedSeesTypedAheadKeysWithoutTakingThem) {
  ScriptedPc pc;
  int flushed = 0;
  std::uint8_t after = 0;
  pc.Run("[a b c] d", [&](runtime::Runtime& rt) {
    while (rt.Screen().KeyPressed()) {
      rt.Screen().ReadKey();
      ++flushed;
    }
    after = rt.Screen().ReadKey();
  });
  EXPECT_EQ(flushed, 3);
  EXPECT_EQ(after, 'd');
}

}  // namespace
