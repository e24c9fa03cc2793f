#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "results/real_text_memo.h"
#include "vizora/scoring/six_byte_real.h"

namespace {

using vizora::SixByteReal;

// A memo whose texts are the real's integer written out, with a count of the
// texts it had to make.
struct CountingMemo {
  results::RealTextMemo<8> memo;
  int made = 0;

  std::string_view operator()(int value, std::size_t length) {
    return memo(results::RealKey(SixByteReal::FromInteger(static_cast<std::int16_t>(value))),
                [&] {
                  ++made;
                  std::string text = std::to_string(value);
                  text.resize(length, '#');
                  return text;
                })
        .View();
  }
};

TEST(RealTextMemo, KeepsEachRealsTextAndMakesItOnlyOnce) {
  CountingMemo texts;
  EXPECT_EQ(texts(5, 1), "5");
  EXPECT_EQ(texts(-5, 8), "-5######");  // as long as its room
  EXPECT_EQ(texts(12, 3), "12#");
  EXPECT_EQ(texts.made, 3);
  EXPECT_EQ(texts(-5, 8), "-5######");
  EXPECT_EQ(texts(5, 1), "5");
  EXPECT_EQ(texts(12, 3), "12#");
  EXPECT_EQ(texts.made, 3);
}

TEST(RealTextMemo, MakesATextLongerThanItsRoomEachTime) {
  CountingMemo texts;
  EXPECT_EQ(texts(7, 9), "7########");
  EXPECT_EQ(texts(7, 9), "7########");
  EXPECT_EQ(texts.made, 2);
}

TEST(RealTextMemo, GivesEveryRealItsOwnTextWhenTheTableIsHalfFull) {
  CountingMemo texts;
  constexpr int Count = 6000;  // more than the table keeps
  for (int round = 0; round < 2; ++round)
    for (int value = 1; value <= Count; ++value)
      ASSERT_EQ(texts(value, 5), std::to_string(value).append("#####").substr(0, 5));
  EXPECT_GT(texts.made, Count);
  EXPECT_LT(texts.made, 2 * Count);
}

}  // namespace
