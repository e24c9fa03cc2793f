#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tools {

// A PNG's bytes without its empty image-data (IDAT) chunks, or nothing when the
// bytes are not a PNG or hold none. An empty IDAT chunk is allowed and adds no
// pixels, but the system's stb_image copies one to a null buffer when it comes
// first, so such a file is decoded without them.
std::optional<std::vector<std::uint8_t>> PngWithoutEmptyImageData(std::span<const std::uint8_t> bytes);

}  // namespace tools
