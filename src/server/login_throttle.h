#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace server {

// Failed logins slowed per researcher's name and per address: after a few
// failures each further attempt must wait, twice as long after each failure, so
// that guessing a password takes years while a researcher who mistyped waits
// seconds.
class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // How long the attempt must still wait; zero when it may go ahead.
  std::chrono::seconds Wait(const std::string& name, const std::string& address, Clock::time_point now);
  void Failed(const std::string& name, const std::string& address, Clock::time_point now);
  void Succeeded(const std::string& name, const std::string& address);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last{};
  };
  std::chrono::seconds WaitFor(const Failures& failures, Clock::time_point now) const;

  std::mutex mutex_;
  std::map<std::string, Failures> byName_, byAddress_;
};

}  // namespace server
