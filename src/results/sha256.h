#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace results {

// SHA-256 as FIPS 180-4 defines it, fed in pieces. Our own, so that every
// build of the station (the browser's too) has it without a crypto library.
class Sha256 {
 public:
  // The rounds in portable code, or by the processor's SHA instructions.
  enum class Rounds { Portable, Processor };

  Sha256();  // the processor's rounds where it has them
  explicit Sha256(Rounds rounds);
  void Update(std::span<const std::uint8_t> bytes);
  // The digest as 64 lower-case hex digits; the object is used up.
  std::string HexDigest();

 private:
  void Compress(std::span<const std::uint8_t, 64> block);
  // Whole blocks, one after another.
  void CompressBlocks(const std::uint8_t* blocks, std::size_t count);

  Rounds rounds_;

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t totalBytes_ = 0;
};

// The SHA-256 of a whole regular file, or nothing when it cannot be read: a link,
// a FIFO or a device in its place is never followed, waited on or read.
std::optional<std::string> FileSha256(const std::filesystem::path& file);

}  // namespace results
