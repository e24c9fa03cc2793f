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

struct RunEvent {
  std::string key;
  RunState state = RunState::Started;
  std::string participant;  // checked as a testing's; empty when not sent
};
std::variant<RunEvent, std::string> ReadRunEventBody(std::string_view body);

}  // namespace server
