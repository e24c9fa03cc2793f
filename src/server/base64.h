#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// The bytes of standard base64 text (A-Z a-z 0-9 + /, padded with = to whole
// groups of four); nothing for any other text.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace server
