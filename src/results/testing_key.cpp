/*
 * Joins the station's id and the testing's number with a slash, hashes that text and has
 * host::UuidText shape the digest.
 */
#include "results/testing_key.h"

#include <span>

#include "host/uuid_text.h"
#include "results/sha256.h"

namespace results {

std::string TestingKey(std::string_view stationId, std::int64_t testing) {
  const std::string name = std::string(stationId) + "/" + std::to_string(testing);
  Sha256 hash;
  hash.Update(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  return host::UuidText(hash.HexDigest(), '8');
}

}  // namespace results
