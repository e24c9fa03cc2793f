#include "server/login_throttle.h"

#include <algorithm>

namespace server {

namespace {

using Milliseconds = std::chrono::milliseconds;

constexpr int FreeFailuresOfName = 3;
constexpr int FreeFailuresOfAddress = 10;
constexpr std::chrono::seconds FirstWait{1};
constexpr std::chrono::seconds LongestWait{15 * 60};
// Failures this old are forgotten.
constexpr std::chrono::hours Memory{1};
// Once this many names and addresses are counted, the names not yet slowed go,
// so that a flood of names within the hour cannot fill the database while a name
// being guessed keeps its wait.
constexpr std::int64_t CountsKept = 10000;

std::int64_t Time(LoginThrottle::Clock::time_point at) {
  return std::chrono::duration_cast<Milliseconds>(at.time_since_epoch()).count();
}

std::chrono::seconds WaitAfter(const FailedLogins& failures, int freeFailures, LoginThrottle::Clock::time_point now) {
  if (failures.count < freeFailures) return std::chrono::seconds(0);
  std::chrono::seconds wait = FirstWait;
  for (std::int64_t i = freeFailures; i < failures.count && wait < LongestWait; ++i) wait *= 2;
  wait = std::min(wait, LongestWait);
  const auto passed = std::chrono::duration_cast<std::chrono::seconds>(Milliseconds(Time(now) - failures.last));
  return passed >= wait ? std::chrono::seconds(0) : wait - passed;
}

}  // namespace

std::chrono::seconds LoginThrottle::WaitLeft(const std::string& name, const std::string& address,
                                             Clock::time_point now) {
  const LoginFailures failures = store_.FailedLoginsOf(name, address);
  return std::max(WaitAfter(failures.name, FreeFailuresOfName, now),
                  WaitAfter(failures.address, FreeFailuresOfAddress, now));
}

void LoginThrottle::Failed(const std::string& name, const std::string& address, Clock::time_point now) {
  store_.CountFailedLogin(name, address, Time(now), {Time(now - Memory), CountsKept, FreeFailuresOfName});
}

void LoginThrottle::Succeeded(const std::string& name) { store_.ForgetFailedLogins(name); }

}  // namespace server
