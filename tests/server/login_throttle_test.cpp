#include "server/login_throttle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using server::LoginThrottle;

class LoginThrottleTest : public ::testing::Test {
 protected:
  void Fail(int times, const std::string& name, const std::string& address = "10.0.0.1") {
    for (int i = 0; i < times; ++i) throttle_.Failed(name, address, now_);
  }
  std::chrono::seconds Wait(const std::string& name, const std::string& address = "10.0.0.1") {
    return throttle_.WaitLeft(name, address, now_);
  }

  LoginThrottle throttle_;
  LoginThrottle::Clock::time_point now_{};
};

TEST_F(LoginThrottleTest, ANameGetsThreeFreeTriesThenWaitsTwiceAsLongAfterEachFailure) {
  Fail(2, "ada");
  EXPECT_EQ(Wait("ada"), 0s);
  Fail(1, "ada");
  EXPECT_EQ(Wait("ada"), 1s);
  Fail(1, "ada");
  EXPECT_EQ(Wait("ada"), 2s);
  Fail(1, "ada");
  EXPECT_EQ(Wait("ada", "192.168.1.9"), 4s) << "the name is slowed from any address";
  now_ += 3s;
  EXPECT_EQ(Wait("ada"), 1s);
  now_ += 1s;
  EXPECT_EQ(Wait("ada"), 0s);
  Fail(20, "ada");
  EXPECT_EQ(Wait("ada"), 15min) << "the wait has a ceiling";
}

TEST_F(LoginThrottleTest, AnAddressTryingManyNamesIsSlowedToo) {
  for (int i = 0; i < 9; ++i) Fail(1, "name" + std::to_string(i));
  EXPECT_EQ(Wait("someone"), 0s);
  Fail(1, "name9");
  EXPECT_EQ(Wait("someone"), 1s);
  EXPECT_EQ(Wait("someone", "10.0.0.2"), 0s) << "another address is not slowed by it";
}

TEST_F(LoginThrottleTest, ASuccessClearsTheNameButNotTheAddress) {
  Fail(11, "ada");
  throttle_.Succeeded("ada");
  EXPECT_EQ(Wait("ada", "10.0.0.2"), 0s);
  EXPECT_EQ(Wait("ada"), 2s);
}

TEST_F(LoginThrottleTest, FailuresAnHourOldAreForgotten) {
  Fail(5, "ada");
  now_ += 1h;
  Fail(1, "ada");
  EXPECT_EQ(Wait("ada"), 0s);
}

TEST_F(LoginThrottleTest, AFloodOfNamesDoesNotClearTheWaitOfANameBeingGuessed) {
  Fail(5, "ada", "10.0.0.9");
  for (int i = 0; i < 10000; ++i) throttle_.Failed("flood" + std::to_string(i), "10.0.1.1", now_);
  EXPECT_EQ(Wait("ada", "10.0.0.3"), 4s);
}

}  // namespace
