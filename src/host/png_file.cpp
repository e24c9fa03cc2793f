/*
 * Encodes the pixels as a PNG into a byte vector through stb's callback, then passes the finished
 * bytes to WriteWholeFile.
 */
#include "host/png_file.h"

#include <stb/stb_image_write.h>

#include <vector>

#include "host/whole_file.h"

namespace host {

bool WritePngFile(const std::filesystem::path& file, int width, int height, int channels,
                  std::span<const std::uint8_t> pixels) {
  std::vector<char> png;
  const auto gather = [](void* context, void* data, int size) {
    auto& bytes = *static_cast<std::vector<char>*>(context);
    const auto* from = static_cast<const char*>(data);
    bytes.insert(bytes.end(), from, from + size);
  };
  // Rows are packed, so an RGB image 10 pixels wide has a stride of 30 bytes. If encoding fails,
  // && keeps the file from being written.
  return stbi_write_png_to_func(gather, &png, width, height, channels, pixels.data(), width * channels) != 0 &&
         WriteWholeFile(file, png);
}

}  // namespace host
