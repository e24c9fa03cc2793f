#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pictures {

// Two faults of the system's stb_image with PNG chunks, met before it sees them.

// Why a PNG cannot be read when one of its chunks up to the end chunk claims
// more bytes than the file holds (the decoder would take memory for the claim
// before it finds the file short), else empty; empty too when not a PNG.
std::string PngChunkProblem(std::span<const std::uint8_t> bytes);

// A PNG's bytes without its empty image-data (IDAT) chunks, or nothing when the
// bytes are not a PNG or hold none. An empty IDAT chunk is allowed and adds no
// pixels, but the decoder copies one to a null buffer when it comes first, so
// such a file is decoded without them.
std::optional<std::vector<std::uint8_t>> PngWithoutEmptyImageData(std::span<const std::uint8_t> bytes);

}  // namespace pictures
