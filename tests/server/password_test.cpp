/*
 * Checks that a password's hash hides the password, differs at each making and matches that exact
 * password.
 */
#include "server/password.h"

#include <gtest/gtest.h>

namespace {

TEST(Password, IsKeptAsAnArgon2idHashThatOnlyItMatches) {
  const std::string hash = server::PasswordHash("correct horse");
  EXPECT_TRUE(hash.starts_with("$argon2id$"));
  EXPECT_EQ(hash.find("correct horse"), std::string::npos);
  EXPECT_NE(server::PasswordHash("correct horse"), hash) << "each hash has a salt of its own";
  EXPECT_TRUE(server::PasswordMatches("correct horse", hash));
  EXPECT_FALSE(server::PasswordMatches("correct horse ", hash));
  EXPECT_FALSE(server::PasswordMatches("", hash));
  // Text that is no hash counts as a mismatch, not an error, so a caller gets a plain false.
  EXPECT_FALSE(server::PasswordMatches("correct horse", "not a hash"));
  EXPECT_FALSE(server::NoOnesPasswordMatches("correct horse"));
}

}  // namespace
