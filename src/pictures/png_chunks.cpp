/*
 * Walks a PNG's chunks by their claimed lengths, without decoding them. One shared walk serves
 * both functions: it hands each chunk to a visitor and returns the offset where it stopped. One
 * caller uses that offset to tell an overlong claim from a file that simply ends, the other to
 * copy the rest unchanged. Both test the signature first, since the walk starts right behind it.
 */
#include "pictures/png_chunks.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pictures {

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 4> ImageData = {'I', 'D', 'A', 'T'};
constexpr std::array<std::uint8_t, 4> End = {'I', 'E', 'N', 'D'};
constexpr std::size_t LengthBytes = 4, TypeBytes = 4, CrcBytes = 4;

bool IsPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= Signature.size() && std::equal(Signature.begin(), Signature.end(), bytes.begin());
}

// A chunk's data length, the first four bytes from at, high byte first.
std::uint64_t DataLength(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint64_t{bytes[at]} << 24 | std::uint64_t{bytes[at + 1]} << 16 | std::uint64_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

struct Chunk {
  std::uint64_t dataBytes;
  std::span<const std::uint8_t> type;
};

bool Is(const Chunk& chunk, const std::array<std::uint8_t, 4>& type) {
  return std::equal(type.begin(), type.end(), chunk.type.begin());
}

// The chunks from the signature on, to the end chunk or the first one whose
// data the file does not hold; where the walk stopped.
template <typename Visit>
std::size_t WalkChunks(std::span<const std::uint8_t> bytes, Visit visit) {
  std::size_t at = Signature.size();
  // The offset never passes the end, so the unsigned difference cannot wrap; each turn moves it by
  // at least eight bytes, so the walk ends.
  while (bytes.size() - at >= LengthBytes + TypeBytes) {
    const auto chunk = bytes.subspan(at);
    const Chunk header{DataLength(chunk, 0), chunk.subspan(LengthBytes, TypeBytes)};
    // Summed in 64 bits, where a four-byte length near its top value cannot wrap and pass for a
    // small one.
    if (LengthBytes + TypeBytes + header.dataBytes > chunk.size()) break;
    // The decoder never looks at the check sum, so a last chunk may lack it.
    const auto whole = std::min<std::uint64_t>(LengthBytes + TypeBytes + header.dataBytes + CrcBytes, chunk.size());
    visit(header, chunk.first(static_cast<std::size_t>(whole)));
    at += static_cast<std::size_t>(whole);
    if (Is(header, End)) break;
  }
  return at;
}

}  // namespace

std::string PngChunkProblem(std::span<const std::uint8_t> bytes) {
  if (!IsPng(bytes)) return {};
  bool ended = false;
  // Each visit overwrites the flag, so it tells whether the last chunk visited was the end chunk.
  const std::size_t at = WalkChunks(bytes, [&](const Chunk& chunk, auto) { ended = Is(chunk, End); });
  const std::size_t left = bytes.size() - at;
  // With eight bytes or more left and no end chunk, the walk can only have stopped at a claim too
  // long: 1000 claimed with 108 bytes left is reported as 1000 against 100.
  if (ended || left < LengthBytes + TypeBytes) return {};
  const std::uint64_t claimed = DataLength(bytes, at);
  return "a PNG chunk of " + std::to_string(claimed) + " bytes where the file holds " +
         std::to_string(left - LengthBytes - TypeBytes) + ": a truncated or damaged file";
}

std::optional<std::vector<std::uint8_t>> PngWithoutEmptyImageData(std::span<const std::uint8_t> bytes) {
  if (!IsPng(bytes)) return std::nullopt;
  std::vector<std::uint8_t> kept(bytes.begin(), bytes.begin() + Signature.size());
  bool dropped = false;
  const std::size_t at = WalkChunks(bytes, [&](const Chunk& chunk, std::span<const std::uint8_t> whole) {
    if (Is(chunk, ImageData) && chunk.dataBytes == 0) dropped = true;
    else kept.insert(kept.end(), whole.begin(), whole.end());
  });
  if (!dropped) return std::nullopt;
  // What lies behind the stop, such as bytes after the end chunk, is kept as it stands.
  kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return kept;
}

}  // namespace pictures
