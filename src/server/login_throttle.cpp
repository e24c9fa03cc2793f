#include "server/login_throttle.h"

#include <algorithm>

namespace server {

namespace {

constexpr int FreeFailures = 3;
constexpr std::chrono::seconds LongestWait{15 * 60};

}  // namespace

std::chrono::seconds LoginThrottle::WaitFor(const Failures& failures, Clock::time_point now) const {
  if (failures.count < FreeFailures) return std::chrono::seconds(0);
  const int doublings = std::min(failures.count - FreeFailures, 10);
  const auto wait = std::min(std::chrono::seconds(1 << doublings), LongestWait);
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - failures.last);
  return waited >= wait ? std::chrono::seconds(0) : wait - waited;
}

std::chrono::seconds LoginThrottle::Wait(const std::string& name, const std::string& address, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  std::chrono::seconds wait(0);
  if (const auto found = byName_.find(name); found != byName_.end()) wait = WaitFor(found->second, now);
  if (const auto found = byAddress_.find(address); found != byAddress_.end())
    wait = std::max(wait, WaitFor(found->second, now));
  return wait;
}

void LoginThrottle::Failed(const std::string& name, const std::string& address, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  for (Failures* failures : {&byName_[name], &byAddress_[address]}) {
    ++failures->count;
    failures->last = now;
  }
}

void LoginThrottle::Succeeded(const std::string& name, const std::string& address) {
  const std::lock_guard lock(mutex_);
  byName_.erase(name);
  byAddress_.erase(address);
}

}  // namespace server
