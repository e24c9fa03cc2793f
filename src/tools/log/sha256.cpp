/*
 * Computes SHA-256 digests of bytes that come in pieces, and of whole files. Update gathers the
 * bytes into 64-byte blocks, and CompressBlocks folds them into the eight words of state_, with
 * the processor's instructions or the portable rounds. HexDigest sends its padding through Update
 * as well and so changes the state: call it once, after the last piece.
 */
#include "tools/log/sha256.h"

#include "tools/log/sha256_hardware.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <vector>

namespace tools {

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::array<std::uint32_t, 8> InitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Takes the bit of y where x has a 1, and the bit of z where x has a 0.
constexpr std::uint32_t Choose(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) ^ (~x & z); }
constexpr std::uint32_t Majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) ^ (x & z) ^ (y & z);
}
constexpr std::uint32_t BigSigma0(std::uint32_t x) {
  return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22);
}
constexpr std::uint32_t BigSigma1(std::uint32_t x) {
  return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25);
}
// The last term is a shift, not a rotation as in the big sigmas, so the low bits of x fall away
// there.
constexpr std::uint32_t SmallSigma0(std::uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3U); }
constexpr std::uint32_t SmallSigma1(std::uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10U); }

}  // namespace

Sha256::Sha256() : Sha256(HardwareSha256Available() ? Rounds::Processor : Rounds::Portable) {}

// Nothing here checks that the processor can do the rounds asked for; a caller passing
// Rounds::Processor must know that it can.
Sha256::Sha256(Rounds rounds) : rounds_(rounds), state_(InitialState) {}

// The blocks must hold 64 * count bytes. A count of 0 is usual, since Update calls this for short
// pieces too.
void Sha256::CompressBlocks(const std::uint8_t* blocks, std::size_t count) {
  if (rounds_ == Rounds::Processor) {
    CompressWithHardware(state_, blocks, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) Compress(std::span<const std::uint8_t, 64>(blocks + 64 * i, 64));
}

void Sha256::Compress(std::span<const std::uint8_t, 64> block) {
  std::array<std::uint32_t, 64> schedule;  // every word set before it is read
  // Words are read big-endian whatever the machine: the bytes 61 62 63 80 become 0x61626380.
  for (std::size_t t = 0; t < 16; ++t)
    schedule[t] = (std::uint32_t{block[4 * t]} << 24U) | (std::uint32_t{block[4 * t + 1]} << 16U) |
                  (std::uint32_t{block[4 * t + 2]} << 8U) | std::uint32_t{block[4 * t + 3]};
  // The sums wrap modulo 2^32, as the standard asks. Word 16 is made from words 14, 9, 1 and 0.
  for (std::size_t t = 16; t < 64; ++t)
    schedule[t] = SmallSigma1(schedule[t - 2]) + schedule[t - 7] + SmallSigma0(schedule[t - 15]) + schedule[t - 16];

  // These are copies: state_ must keep its old words until they are added at the end.
  auto [a, b, c, d, e, f, g, h] = state_;
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t t1 = h + BigSigma1(e) + Choose(e, f, g) + RoundConstants[t] + schedule[t];
    const std::uint32_t t2 = BigSigma0(a) + Majority(a, b, c);
    // The order counts: each word takes its neighbour's value from before the round, so e must use
    // d before d is overwritten.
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
  totalBytes_ += bytes.size();
  // A block begun earlier is filled first; whole blocks are then taken where
  // they stand, and the rest is kept for the next piece.
  if (filled_ != 0) {
    // With 60 bytes waiting, a piece of 10 gives 4 to finish the block and leaves 6 for the steps
    // below.
    const std::size_t taken = std::min(bytes.size(), block_.size() - filled_);
    std::copy_n(bytes.begin(), taken, block_.begin() + static_cast<std::ptrdiff_t>(filled_));
    filled_ += taken;
    bytes = bytes.subspan(taken);
    if (filled_ < block_.size()) return;
    CompressBlocks(block_.data(), 1);
    filled_ = 0;
  }
  const std::size_t whole = bytes.size() / block_.size();
  CompressBlocks(bytes.data(), whole);
  bytes = bytes.subspan(whole * block_.size());
  // Fewer than 64 bytes are left and the block is empty here, so they fit at its start.
  std::copy(bytes.begin(), bytes.end(), block_.begin());
  filled_ = bytes.size();
}

// The message is padded with a 1 bit, zeros, and its length in bits as 64 bits big-endian.
std::string Sha256::HexDigest() {
  // Taken before the padding, because Update counts the padding bytes too.
  const std::uint64_t bits = totalBytes_ * 8;
  const std::array<std::uint8_t, 1> one = {0x80};
  Update(one);
  // After 55 bytes the 0x80 already reaches 56 and no zero is needed. After 56 it reaches 57, so
  // the zeros finish that block and go on to 56 in the next.
  const std::array<std::uint8_t, 1> zero = {0};
  while (filled_ != 56) Update(zero);
  std::array<std::uint8_t, 8> length{};
  for (std::size_t i = 0; i < length.size(); ++i) length[i] = static_cast<std::uint8_t>(bits >> (56U - 8U * i));
  // These eight bytes bring the block to 64, which makes Update compress it.
  Update(length);

  static constexpr char Hex[] = "0123456789abcdef";
  std::string digest;
  for (std::uint32_t word : state_)
    for (int shift = 28; shift >= 0; shift -= 4) digest += Hex[(word >> static_cast<unsigned>(shift)) & 0xFU];
  return digest;
}

std::optional<std::string> FileSha256(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  std::vector<char> buffer(65536);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and ends the loop; gcount gives the bytes it did
    // deliver, perhaps none.
    hash.Update(std::span(reinterpret_cast<const std::uint8_t*>(buffer.data()), static_cast<std::size_t>(in.gcount())));
  }
  // Reaching the end is the normal way out, but after a read error the digest would cover just
  // part of the file.
  if (in.bad()) return std::nullopt;
  return hash.HexDigest();
}

}  // namespace tools
