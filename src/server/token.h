#pragma once

#include <string>
#include <string_view>

namespace server {

// A link's token: 128 random bits in base32 (RFC 4648's letters in lower case,
// without padding), 26 characters.
std::string NewToken();
// Whether text has a token's shape, so that nothing else reaches the database.
bool IsTokenShaped(std::string_view text);

}  // namespace server
