/*
 * Copies a PNG chunk by chunk and leaves out the IDAT chunks of length 0. The signature is checked
 * first; then ChunkBytes works out each chunk's size from its length field, and the walk ends at
 * the first chunk that does not fit in the bytes left. A copy is returned only when something was
 * dropped.
 */
#include "tools/pics/png_chunks.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tools {

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 4> ImageData = {'I', 'D', 'A', 'T'};
constexpr std::size_t LengthBytes = 4, TypeBytes = 4, CrcBytes = 4;
constexpr std::size_t EmptyChunkBytes = LengthBytes + TypeBytes + CrcBytes;

bool IsEmptyImageData(std::span<const std::uint8_t> chunk) {
  return chunk.size() >= EmptyChunkBytes && std::all_of(chunk.begin(), chunk.begin() + LengthBytes, [](auto b) { return b == 0; }) &&
         std::equal(ImageData.begin(), ImageData.end(), chunk.begin() + LengthBytes);
}

std::size_t ChunkBytes(std::span<const std::uint8_t> chunk) {
  // The length is big-endian, and its bytes are widened before the shifts so that a high first
  // byte cannot overflow an int. 00 00 01 00 is 256, which makes a chunk of 268 bytes.
  const std::size_t length = std::size_t{chunk[0]} << 24 | std::size_t{chunk[1]} << 16 | std::size_t{chunk[2]} << 8 | chunk[3];
  return LengthBytes + TypeBytes + length + CrcBytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PngWithoutEmptyImageData(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < Signature.size() || !std::equal(Signature.begin(), Signature.end(), bytes.begin())) return std::nullopt;
  std::vector<std::uint8_t> kept(bytes.begin(), bytes.begin() + Signature.size());
  bool dropped = false;
  std::size_t at = Signature.size();
  // Whole chunks are walked; a truncated tail goes on as it stands, for the decoder to refuse.
  while (bytes.size() - at >= EmptyChunkBytes && ChunkBytes(bytes.subspan(at)) <= bytes.size() - at) {
    const auto chunk = bytes.subspan(at, ChunkBytes(bytes.subspan(at)));
    if (IsEmptyImageData(chunk))
      dropped = true;
    else
      kept.insert(kept.end(), chunk.begin(), chunk.end());
    at += chunk.size();
  }
  if (!dropped) return std::nullopt;
  // Adds whatever follows the last whole chunk; nothing when the walk reached the end.
  kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return kept;
}

}  // namespace tools
