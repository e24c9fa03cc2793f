#pragma once

#include <exception>
#include <ostream>
#include <string_view>

namespace host {

// How the last resort names a failure that nothing else caught.
inline constexpr std::string_view UnexpectedFailure = "unexpected failure";

// Runs an executable's work so that no exception leaves main: whatever it throws
// that nothing else caught is said on err under the executable's name, and the
// run ends with failureStatus.
template <typename Work>
int WithLastResort(std::string_view name, int failureStatus, std::ostream& err, Work&& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    err << name << ": " << UnexpectedFailure << ": " << e.what() << "\n";
  } catch (...) {
    err << name << ": " << UnexpectedFailure << "\n";
  }
  return failureStatus;
}

}  // namespace host
