#pragma once

#include <string>

namespace server {

// A password as the store keeps it: an Argon2id hash with its salt and limits
// (libsodium's crypto_pwhash_str at its moderate limits), never the password.
// Throws std::runtime_error when the machine lacks the memory it takes.
std::string PasswordHash(const std::string& password);

// Whether password is the one hash was made of.
bool PasswordMatches(const std::string& password, const std::string& hash);

// Checks password against a hash of no one's, taking as long as a real check,
// so that an unknown name is not told apart from a wrong password by the time
// the answer takes. Always false.
bool NoOnesPasswordMatches(const std::string& password);

}  // namespace server
