/*
 * Builds one PostgreSQL array literal from texts, a number and absent values, and compares it
 * whole.
 */
#include "server/postgres_array.h"

#include <gtest/gtest.h>

namespace {

TEST(PostgresArray, QuotesEachTextAndEscapesWhatWouldEndIt) {
  server::PostgresArray array;
  EXPECT_TRUE(array.Empty());
  EXPECT_EQ(array.Text(), "{}");
  array.Add("");
  array.Add(R"({"a":"b\n"}, NULL)");
  // An absent value is written as a bare NULL; the text "NULL" needs quotes to stay a text.
  array.AddOrNull(std::optional<std::string>());
  array.AddOrNull(std::optional<std::string>("NULL"));
  array.Add(std::int64_t{-12});
  EXPECT_FALSE(array.Empty());
  EXPECT_EQ(array.Text(), R"({"","{\"a\":\"b\\n\"}, NULL",NULL,"NULL",-12})");
}

}  // namespace
