#pragma once

#include <cstdint>
#include <span>

namespace tools {

// Whether every Huffman table that a JPEG reader could meet in the bytes (a DHT
// segment, FF C4, wherever it stands) holds at most the 256 codes a table has
// room for. The system's stb_image writes past its table for one that holds
// more, so such a file is refused before it is decoded.
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes);

}  // namespace tools
