#pragma once

#include <string>

namespace server {

// A password as the store keeps it: an Argon2id hash with its salt and limits
// (libsodium's crypto_pwhash_str at its moderate limits), never the password.
// Throws std::runtime_error when the machine lacks the memory it takes.
std::string PasswordHash(const std::string& password);

}  // namespace server
