/*
 * Checks the base64 decoder against a table of texts, each paired with the bytes it stands for or
 * with no value where the text is refused.
 */
#include "server/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Base64, DecodesWholeAndPaddedGroupsAndRefusesAnythingElse) {
  // Empty text is whole and gives empty bytes, not a refusal. For "/w+A" the values 63, 48, 62 and
  // 0 join into 24 bits, which read as FF 0F 80.
  const struct {
    std::string text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", std::string()},        {"TWFu", std::string("Man")},          {"TWE=", std::string("Ma")},
      {"TQ==", std::string("M")}, {"/w+A", std::string("\xFF\x0F\x80")}, {"TWF", std::nullopt},  // not whole groups
      {"TW=u", std::nullopt},                                                                    // padding inside
      {"====", std::nullopt},                                                                    // padding alone
      {"TWF\n", std::nullopt},                                                                   // outside the alphabet
      {"TWE-", std::nullopt},  // the address-safe alphabet is another
  };
  for (const auto& c : cases) EXPECT_EQ(server::DecodeBase64(c.text), c.bytes) << c.text;
}

}  // namespace
