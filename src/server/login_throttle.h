#pragma once

#include <chrono>
#include <string>

#include "server/store.h"

namespace server {

// Slows the guessing of passwords: once a name has failed three times, or an
// address ten, each further attempt must wait, a second, then twice as long
// after each failure (so that guessing a password takes years while a
// researcher who mistyped waits seconds),
// and an attempt before its wait is over is refused unchecked (429). A name gets
// fewer tries than an address, which many researchers of a lab may share. The
// same rule holds for a name no researcher has, so that its answers tell nothing.
// The failures are counted in the store, so that every server sharing its
// database slows the same guesses.
class LoginThrottle {
 public:
  // The wall clock, as servers on other machines read the same failures.
  using Clock = std::chrono::system_clock;

  explicit LoginThrottle(Store& store) : store_(store) {}

  // The wait left before an attempt for name from address is taken; zero when it
  // may be checked now.
  std::chrono::seconds WaitLeft(const std::string& name, const std::string& address, Clock::time_point now);
  void Failed(const std::string& name, const std::string& address, Clock::time_point now);
  // A login that succeeded clears its name's failures; its address keeps its own,
  // so that one's own account does not clear the way to guess another's.
  void Succeeded(const std::string& name);

 private:
  Store& store_;
};

}  // namespace server
