#pragma once

#include <cstdint>
#include <string>

#include "server/store.h"

namespace server {

struct OpenedStudy {
  std::int64_t id = 0;
  std::string openToken;  // its open link's
};

// A new study with its open link, as the command line and the dashboard make one.
OpenedStudy CreateOpenStudy(Store& store, const NewStudy& study);

}  // namespace server
