/*
 * Checks how long a login must wait after failed tries, which are counted by name and by address.
 * The fixture opens a store, puts a throttle over it and holds the time in a field, so a test
 * reports failures, moves that time forward and asks for the wait without sleeping. The counts
 * live in the store, which is why a second throttle over the same database sees them.
 */
#include "server/login_throttle.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "server/store_fixture.h"

namespace {

using namespace std::chrono_literals;
using server::LoginThrottle;

// The throttle over a store of each backend, as every server sharing its
// database counts the failures.
template <typename Backend>
class LoginThrottleTest : public testing_support::StoreTest<Backend> {
 protected:
  void Fail(int times, const std::string& name, const std::string& address = "10.0.0.1") {
    for (int i = 0; i < times; ++i) throttle().Failed(name, address, now_);
  }
  std::chrono::seconds Wait(const std::string& name, const std::string& address = "10.0.0.1") {
    return throttle().WaitLeft(name, address, now_);
  }
  // The base opens the store, so it goes first. Without a store no throttle is made, and
  // throttle() may be called just where one was.
  void SetUp() override {
    testing_support::StoreTest<Backend>::SetUp();
    if (this->store_) throttle_ = std::make_unique<LoginThrottle>(this->Store());
  }
  LoginThrottle& throttle() { return *throttle_; }

  std::unique_ptr<LoginThrottle> throttle_;
  // The time starts 20000 days past the clock's epoch and moves when a test moves it, so the waits
  // come out exact.
  LoginThrottle::Clock::time_point now_ = LoginThrottle::Clock::time_point{} + 24h * 20000;
};

TYPED_TEST_SUITE(LoginThrottleTest, testing_support::StoreBackends);

// From the third failure on the wait is 2^(n-3) seconds: 1, 2, 4. The 20 more make 25, whose 2^22
// seconds are cut to 15 minutes.
TYPED_TEST(LoginThrottleTest, ANameGetsThreeFreeTriesThenWaitsTwiceAsLongAfterEachFailure) {
  this->Fail(2, "ada");
  EXPECT_EQ(this->Wait("ada"), 0s);
  this->Fail(1, "ada");
  EXPECT_EQ(this->Wait("ada"), 1s);
  this->Fail(1, "ada");
  EXPECT_EQ(this->Wait("ada"), 2s);
  this->Fail(1, "ada");
  EXPECT_EQ(this->Wait("ada", "192.168.1.9"), 4s) << "the name is slowed from any address";
  this->now_ += 3s;
  EXPECT_EQ(this->Wait("ada"), 1s);
  this->now_ += 1s;
  EXPECT_EQ(this->Wait("ada"), 0s);
  this->Fail(20, "ada");
  EXPECT_EQ(this->Wait("ada"), 15min) << "the wait has a ceiling";
}

TYPED_TEST(LoginThrottleTest, AnAddressTryingManyNamesIsSlowedToo) {
  for (int i = 0; i < 9; ++i) this->Fail(1, "name" + std::to_string(i));
  EXPECT_EQ(this->Wait("someone"), 0s);
  this->Fail(1, "name9");
  EXPECT_EQ(this->Wait("someone"), 1s);
  EXPECT_EQ(this->Wait("someone", "10.0.0.2"), 0s) << "another address is not slowed by it";
}

// Asked from a fresh address, the wait comes from the name's count alone, now cleared. Asked from
// the old one it comes from the address's eleven failures, 2^(11-10) = 2 seconds.
TYPED_TEST(LoginThrottleTest, ASuccessClearsTheNameButNotTheAddress) {
  this->Fail(11, "ada");
  this->throttle().Succeeded("ada");
  EXPECT_EQ(this->Wait("ada", "10.0.0.2"), 0s);
  EXPECT_EQ(this->Wait("ada"), 2s);
}

// Six counted failures would mean 8 seconds; zero shows that the count began again at one.
TYPED_TEST(LoginThrottleTest, FailuresAnHourOldAreForgotten) {
  this->Fail(5, "ada");
  this->now_ += 1h;
  this->Fail(1, "ada");
  EXPECT_EQ(this->Wait("ada"), 0s);
}

TYPED_TEST(LoginThrottleTest, AFloodOfNamesDoesNotClearTheWaitOfANameBeingGuessed) {
  this->Fail(5, "ada", "10.0.0.9");
  // From many connections at once, as a flood comes, which a server's pool of
  // connections to PostgreSQL stores side by side.
  std::vector<std::thread> flood;
  for (int from = 0; from < 10000; from += 1250)
    flood.emplace_back([this, from] {
      for (int i = from; i < from + 1250; ++i)
        this->throttle().Failed("flood" + std::to_string(i), "10.0.1.1", this->now_);
    });
  for (auto& thread : flood) thread.join();
  // This address has no failures, so the 4 seconds can come from ada's own five alone.
  EXPECT_EQ(this->Wait("ada", "10.0.0.3"), 4s);
}

// Servers behind one address share a database: a guess at one counts at all.
TYPED_TEST(LoginThrottleTest, ServersSharingTheDatabaseCountTheSameFailures) {
  const auto other = this->Reopen();
  LoginThrottle otherServer(*other);
  std::thread first([this] { this->Fail(5, "ada"); });
  for (int i = 0; i < 5; ++i) otherServer.Failed("ada", "10.0.0.1", this->now_);
  first.join();
  // Five and five make ten, and 2^(10-3) = 128; one lost failure would give 64. The same ten put
  // the address at its first second, which bob then waits.
  EXPECT_EQ(this->Wait("ada", "10.0.0.2"), 128s) << "no failure counted at once is lost";
  EXPECT_EQ(otherServer.WaitLeft("bob", "10.0.0.1", this->now_), 1s);
  otherServer.Succeeded("ada");
  EXPECT_EQ(this->Wait("ada", "10.0.0.2"), 0s);
}

}  // namespace
