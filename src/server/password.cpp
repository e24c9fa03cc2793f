/*
 * Hashes passwords and checks them through libsodium, which each function starts first, so callers
 * need no set-up call of their own.
 */
#include "server/password.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace server {

namespace {

void StartSodium() {
  // A repeated start returns 1, not a failure; only a negative result is one.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string PasswordHash(const std::string& password) {
  StartSodium();
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str(hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_MODERATE,
                        crypto_pwhash_MEMLIMIT_MODERATE) != 0)
    throw std::runtime_error("not enough memory to hash the password");
  // The hash is text ending in a zero, so the string stops there and leaves out the array's unused
  // tail.
  return hash.data();
}

bool PasswordMatches(const std::string& password, const std::string& hash) {
  StartSodium();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool NoOnesPasswordMatches(const std::string& password) {
  // Made once, of random bytes no one knows, at the limits of every real hash.
  static const std::string noOnes = [] {
    StartSodium();
    std::array<unsigned char, 32> secret{};
    randombytes_buf(secret.data(), secret.size());
    return PasswordHash(std::string(secret.begin(), secret.end()));
  }();
  // The result is dropped: the call is made for the time it takes.
  PasswordMatches(password, noOnes);
  return false;
}

}  // namespace server
