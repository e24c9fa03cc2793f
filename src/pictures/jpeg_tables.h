#pragma once

#include <cstdint>
#include <span>

namespace pictures {

// Whether every Huffman table that a JPEG reader could meet in a JPEG's bytes (a
// DHT segment, FF C4, wherever it stands) holds at most the 256 codes a table has
// room for. The system's stb_image writes past its table for one that holds
// more, so such a file is refused before it is decoded. Only a file that starts
// as a JPEG (FF D8) is looked at: the bytes of any other kind may hold FF C4 by
// chance, and no JPEG reader takes them.
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes);

}  // namespace pictures
