#include "server/login_throttle.h"

#include <algorithm>

namespace server {

namespace {

constexpr int FreeFailuresOfName = 3;
constexpr int FreeFailuresOfAddress = 10;
constexpr std::chrono::seconds FirstWait{1};
constexpr std::chrono::seconds LongestWait{15 * 60};
// Failures this old are forgotten.
constexpr std::chrono::hours Memory{1};
// Past this many remembered keys the old ones go, so that a flood of names
// cannot fill the server's memory.
constexpr std::size_t KeysKept = 10000;

std::string NameKey(const std::string& name) { return "name:" + name; }
std::string AddressKey(const std::string& address) { return "address:" + address; }

}  // namespace

std::chrono::seconds LoginThrottle::WaitAfter(const Failures& failures, int freeFailures, Clock::time_point now) {
  if (failures.count < freeFailures) return std::chrono::seconds(0);
  std::chrono::seconds wait = FirstWait;
  for (int i = freeFailures; i < failures.count && wait < LongestWait; ++i) wait *= 2;
  wait = std::min(wait, LongestWait);
  const auto passed = std::chrono::duration_cast<std::chrono::seconds>(now - failures.last);
  return passed >= wait ? std::chrono::seconds(0) : wait - passed;
}

std::chrono::seconds LoginThrottle::WaitLeft(const std::string& name, const std::string& address,
                                             Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  std::chrono::seconds wait(0);
  if (const auto found = failures_.find(NameKey(name)); found != failures_.end())
    wait = std::max(wait, WaitAfter(found->second, FreeFailuresOfName, now));
  if (const auto found = failures_.find(AddressKey(address)); found != failures_.end())
    wait = std::max(wait, WaitAfter(found->second, FreeFailuresOfAddress, now));
  return wait;
}

void LoginThrottle::Failed(const std::string& name, const std::string& address, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  if (failures_.size() >= KeysKept) ForgetOld(now);
  Count(NameKey(name), now);
  Count(AddressKey(address), now);
}

void LoginThrottle::Succeeded(const std::string& name) {
  const std::lock_guard lock(mutex_);
  failures_.erase(NameKey(name));
}

void LoginThrottle::Count(const std::string& key, Clock::time_point now) {
  Failures& failures = failures_[key];
  if (failures.count > 0 && now - failures.last >= Memory) failures.count = 0;
  ++failures.count;
  failures.last = now;
}

void LoginThrottle::ForgetOld(Clock::time_point now) {
  std::erase_if(failures_, [now](const auto& entry) { return now - entry.second.last >= Memory; });
  // Still full: a flood of names within the hour. The names not yet slowed go;
  // a name being guessed keeps its wait.
  if (failures_.size() >= KeysKept)
    std::erase_if(failures_, [](const auto& entry) {
      return entry.first.starts_with("name:") && entry.second.count <= FreeFailuresOfName;
    });
}

}  // namespace server
