#include "server/password.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace server {

std::string PasswordHash(const std::string& password) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str(hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_MODERATE,
                        crypto_pwhash_MEMLIMIT_MODERATE) != 0)
    throw std::runtime_error("not enough memory to hash the password");
  return hash.data();
}

}  // namespace server
