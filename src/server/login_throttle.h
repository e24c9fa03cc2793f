#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace server {

// Slows the guessing of passwords: once a name has failed three times, or an
// address ten, each further attempt must wait, a second, then twice as long
// after each failure (so that guessing a password takes years while a
// researcher who mistyped waits seconds),
// and an attempt before its wait is over is refused unchecked (429). A name gets
// fewer tries than an address, which many researchers of a lab may share. The
// same rule holds for a name no researcher has, so that its answers tell nothing.
class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // The wait left before an attempt for name from address is taken; zero when it
  // may be checked now.
  std::chrono::seconds WaitLeft(const std::string& name, const std::string& address, Clock::time_point now);
  void Failed(const std::string& name, const std::string& address, Clock::time_point now);
  // A login that succeeded clears its name's failures; its address keeps its own,
  // so that one's own account does not clear the way to guess another's.
  void Succeeded(const std::string& name);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last;
  };

  static std::chrono::seconds WaitAfter(const Failures& failures, int freeFailures, Clock::time_point now);
  void Count(const std::string& key, Clock::time_point now);
  void ForgetOld(Clock::time_point now);

  std::mutex mutex_;
  std::map<std::string, Failures> failures_;  // "name:…" and "address:…"
};

}  // namespace server
