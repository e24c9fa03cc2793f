#pragma once

#include <optional>
#include <string>

#include "server/store.h"
#include "server/token.h"

namespace testing_support {

// A study of placeholder files and its open link's token, made through the store
// as the server's command makes one.
inline std::string OpenStudy(server::Store& store) {
  const auto study = store.CreateStudy({"pilot", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
  const std::string token = server::NewToken();
  store.AddLink(study, server::LinkKind::Open, token);
  return token;
}

}  // namespace testing_support
