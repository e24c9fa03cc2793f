#include "results/testing_key.h"

#include <gtest/gtest.h>

namespace {

// Written down from an independent reckoning of SHA-256("STATION_ID/N") with the
// version and variant bits set, so that a change of the name's layout, which would
// give every station's testings new keys and store them twice, fails.
TEST(TestingKey, IsTheVersion8UuidOfTheStationAndNumber) {
  constexpr const char* Station = "0f1e2d3c-4b5a-4697-8877-665544332211";
  EXPECT_EQ(results::TestingKey(Station, 1), "1256ca9f-a5a7-85b6-a93c-9c43824ec909");
  EXPECT_EQ(results::TestingKey(Station, 12), "29a2f501-a087-886e-b2bb-525691f19c88");
}

}  // namespace
