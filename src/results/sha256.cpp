/*
 * Computes SHA-256 over input that comes in pieces of any length. Update counts the bytes and
 * passes whole 64-byte blocks to CompressBlocks, which takes the processor's or the portable
 * rounds; less than a block waits in block_ for the next piece. HexDigest pads through Update
 * itself and so changes the state, which is why an object gives one digest only. FileSha256 sends
 * a file down the same path.
 */
#include "results/sha256.h"

#include "results/sha256_hardware.h"
#include "results/sha256_round_constants.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <vector>

#include "host/regular_file.h"

namespace results {

namespace {

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::array<std::uint32_t, 8> InitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Each bit comes from y where x has a 1, and from z where x has a 0.
constexpr std::uint32_t Choose(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) ^ (~x & z); }
// Each bit is the one that at least two of the three words have.
constexpr std::uint32_t Majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) ^ (x & z) ^ (y & z);
}
constexpr std::uint32_t BigSigma0(std::uint32_t x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
constexpr std::uint32_t BigSigma1(std::uint32_t x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
// Unlike the big sigmas, the small ones end in a shift, not a rotation: the lowest bits drop out.
constexpr std::uint32_t SmallSigma0(std::uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3U); }
constexpr std::uint32_t SmallSigma1(std::uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10U); }

}  // namespace

Sha256::Sha256() : Sha256(HardwareSha256Available() ? Rounds::Processor : Rounds::Portable) {}

// Processor is taken without a check, so a caller that names it must know that
// HardwareSha256Available() is true.
Sha256::Sha256(Rounds rounds) : rounds_(rounds), state_(InitialState) {}

void Sha256::CompressBlocks(const std::uint8_t* blocks, std::size_t count) {
  if (rounds_ == Rounds::Processor) {
    CompressWithHardware(state_, blocks, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) Compress(std::span<const std::uint8_t, 64>(blocks + 64 * i, 64));
}

void Sha256::Compress(std::span<const std::uint8_t, 64> block) {
  std::array<std::uint32_t, 64> schedule;  // every word set before it is read
  // Built by shifts, the words are big-endian on any host: the bytes 61 62 63 80 give 0x61626380.
  for (std::size_t t = 0; t < 16; ++t)
    schedule[t] = (std::uint32_t{block[4 * t]} << 24U) | (std::uint32_t{block[4 * t + 1]} << 16U) |
                  (std::uint32_t{block[4 * t + 2]} << 8U) | std::uint32_t{block[4 * t + 3]};
  for (std::size_t t = 16; t < 64; ++t)
    schedule[t] = SmallSigma1(schedule[t - 2]) + schedule[t - 7] + SmallSigma0(schedule[t - 15]) + schedule[t - 16];

  // These are copies: state_ keeps the value from before the block, which is added back after the
  // rounds.
  auto [a, b, c, d, e, f, g, h] = state_;
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t t1 = h + BigSigma1(e) + Choose(e, f, g) + Sha256RoundConstants[t] + schedule[t];
    const std::uint32_t t2 = BigSigma0(a) + Majority(a, b, c);
    // Moved from h backwards, so that each word takes its neighbour's old value; e needs d before
    // d is overwritten.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> worked = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < state_.size(); ++i) state_[i] += worked[i];
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  // With 60 bytes waiting and 100 new ones, 4 fill the begun block, 64 are compressed where they
  // stand and 32 are kept.
  totalBytes_ += bytes.size();
  // A block begun earlier is filled first; whole blocks are then taken where
  // they stand, and the rest is kept for the next piece.
  if (filled_ != 0) {
    const std::size_t taken = std::min(bytes.size(), block_.size() - filled_);
    std::copy_n(bytes.begin(), taken, block_.begin() + static_cast<std::ptrdiff_t>(filled_));
    filled_ += taken;
    bytes = bytes.subspan(taken);
    // Going on would set filled_ to 0 at the end and lose the block begun.
    if (filled_ < block_.size()) return;
    CompressBlocks(block_.data(), 1);
    filled_ = 0;
  }
  const std::size_t whole = bytes.size() / block_.size();
  CompressBlocks(bytes.data(), whole);
  bytes = bytes.subspan(whole * block_.size());
  std::copy(bytes.begin(), bytes.end(), block_.begin());
  filled_ = bytes.size();
}

// The message is padded with a 1 bit, zeros, and its length in bits as 64 bits big-endian.
std::string Sha256::HexDigest() {
  // Taken first, since the padding below goes through Update and raises totalBytes_ too.
  const std::uint64_t bits = totalBytes_ * 8;
  const std::array<std::uint8_t, 1> one = {0x80};
  Update(one);
  // Zeros up to byte 56 leave just the 8 bytes of the length. A message of 3 bytes gets 52 of
  // them; one with 60 bytes in its last block gets 3 to fill it and 56 more in a further block.
  const std::array<std::uint8_t, 1> zero = {0};
  while (filled_ != 56) Update(zero);
  std::array<std::uint8_t, 8> length{};
  // The highest byte goes first: 3 bytes are 24 bits, so the last byte is 0x18 and the others are
  // 0.
  for (std::size_t i = 0; i < length.size(); ++i) length[i] = static_cast<std::uint8_t>(bits >> (56U - 8U * i));
  Update(length);

  static constexpr char Hex[] = "0123456789abcdef";
  std::string digest;
  for (std::uint32_t word : state_)
    for (int shift = 28; shift >= 0; shift -= 4) digest += Hex[(word >> static_cast<unsigned>(shift)) & 0xFU];
  return digest;
}

std::optional<std::string> FileSha256(const std::filesystem::path& file) {
  std::string problem;
  const auto in = host::OpenRegularFile(file, O_RDONLY, problem);
  if (!in) return std::nullopt;
  struct stat status {};
  if (::fstat(in->Get(), &status) != 0) return std::nullopt;
  // As far as its size when opened: a file that grows meanwhile is hashed as it stood.
  auto left = static_cast<std::uint64_t>(status.st_size);
  Sha256 hash;
  std::vector<std::uint8_t> buffer(65536);
  while (left > 0) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
    const ssize_t count = ::read(in->Get(), buffer.data(), wanted);
    // An interrupted read took nothing, so left stands and the same read is tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    // The file has become shorter than its size when opened; the digest is of the bytes read.
    if (count == 0) break;
    hash.Update(std::span(buffer.data(), static_cast<std::size_t>(count)));
    left -= static_cast<std::uint64_t>(count);
  }
  return hash.HexDigest();
}

}  // namespace results
