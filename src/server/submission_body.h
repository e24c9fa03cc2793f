#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "server/store.h"

namespace server {

// What the participant's page posts, read and checked; the reason when it is
// malformed, and then nothing of it may be stored. The testing's source is the
// caller's to fill in.
std::variant<NewTesting, std::string> ReadTestingBody(std::string_view body);

// Where a testing came from, by the browser's name for itself (its User-Agent),
// bounded and kept as printable ASCII: a name of other bytes, or one cut inside a
// character, is no text for the database, and the batch of testings stored with
// it would fail.
std::string SourceOfAgent(std::string agent);

struct RunEvent {
  std::string key;
  RunState state = RunState::Started;
  std::string participant;  // checked as a testing's; empty when not sent
};
std::variant<RunEvent, std::string> ReadRunEventBody(std::string_view body);

}  // namespace server
