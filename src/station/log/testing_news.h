#pragma once

#include <cstdint>
#include <string>

namespace station {

// What a follower of the testings besides the log hears: a testing begun (its
// first portrait read), stored, or ended unstored.
struct TestingNews {
  enum class Kind : std::uint8_t { Begun, Stored, Aborted };
  Kind kind;
  std::int64_t testing = 0;  // stored: the number the program gave it
  std::string logLine;       // stored or aborted: its line in the research log, without the line end
};

}  // namespace station
