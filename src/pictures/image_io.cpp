/*
 * Recognises picture files, decodes them to greys from 0 to 1, scales them for the screen and
 * writes grey PNGs. Decoding tries binary Netpbm first; other bytes must pass the fault checks
 * before stb_image sees them, and their header's size is checked before their pixels are decoded.
 * Failures come back as an empty result with the reason in the caller's problem string.
 */
#include "pictures/image_io.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "host/png_file.h"
#include "pictures/face_generator.h"
#include "pictures/jpeg_tables.h"
#include "pictures/named_file.h"
#include "pictures/netpbm.h"
#include "pictures/png_chunks.h"

namespace pictures {

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// stb_image takes its length as an int, so a longer span is cut to INT_MAX instead of turning
// negative.
int Size(std::span<const std::uint8_t> bytes) { return static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)); }

// What the system's decoder would mishandle, found before it sees the bytes (even
// their header, which it reads to tell the kind); empty when nothing.
std::string DecoderFault(std::span<const std::uint8_t> bytes) {
  if (!JpegHuffmanTablesFit(bytes)) return "a JPEG Huffman table of more codes than a table holds: a damaged file";
  return PngChunkProblem(bytes);
}

}  // namespace

bool IsPicture(std::span<const std::uint8_t> bytes) {
  int width = 0, height = 0, channels = 0;
  // Bytes with a decoder fault still count as a picture, so a damaged file gets its reason from
  // DecodeGrey. The order also keeps such bytes from stb_image, since the test stops at the fault.
  return IsBinaryNetpbm(bytes) || !DecoderFault(bytes).empty() ||
         stbi_info_from_memory(bytes.data(), Size(bytes), &width, &height, &channels) != 0;
}

bool IsPictureFile(const std::filesystem::path& file) {
  std::string problem;
  const auto text = ReadNamedFile(file, MostPictureFileBytes, problem);
  // A file that can't be read is simply not a picture here; the reason is dropped.
  return text && IsPicture(Bytes(*text));
}

std::optional<GreyPicture> LoadGrey(const std::filesystem::path& file, std::string& problem) {
  const auto text = ReadNamedFile(file, MostPictureFileBytes, problem);
  if (!text) {
    problem = "cannot be read: " + problem;
    return std::nullopt;
  }
  return DecodeGrey(Bytes(*text), problem);
}

std::optional<GreyPicture> DecodeGrey(std::span<const std::uint8_t> file, std::string& problem) {
  if (IsBinaryNetpbm(file)) return ReadNetpbm(file, problem);
  problem = DecoderFault(file);
  if (!problem.empty()) return std::nullopt;
  // The span may point into png, so png has to live until decoding is done.
  const auto png = PngWithoutEmptyImageData(file);
  const std::span<const std::uint8_t> bytes = png ? std::span<const std::uint8_t>(*png) : file;
  int width = 0, height = 0, channels = 0;
  // Checked from the header alone, before the load allocates room for the pixels. If the header
  // can't be read, the load below fails and supplies the reason.
  if (stbi_info_from_memory(bytes.data(), Size(bytes), &width, &height, &channels) != 0) {
    problem = PictureSizeProblem(width, height);
    if (!problem.empty()) return std::nullopt;
  }
  // 16-bit sources keep their full depth. The same flag picks the loader, the element type and the
  // divisor below, and these must agree. The final 1 asks stb_image for a single grey channel,
  // whatever the file holds.
  const bool deep = stbi_is_16_bit_from_memory(bytes.data(), Size(bytes)) != 0;
  const stbi_uc* data = bytes.data();
  void* pixels = deep ? static_cast<void*>(stbi_load_16_from_memory(data, Size(bytes), &width, &height, &channels, 1))
                      : static_cast<void*>(stbi_load_from_memory(data, Size(bytes), &width, &height, &channels, 1));
  if (pixels == nullptr) {
    problem = std::string("not a picture that can be read (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  GreyPicture grey{width, height, std::vector<float>(count)};
  for (std::size_t i = 0; i < grey.values.size(); ++i)
    grey.values[i] = deep ? static_cast<float>(static_cast<const std::uint16_t*>(pixels)[i]) / 65535.0F
                          : static_cast<float>(static_cast<const std::uint8_t*>(pixels)[i]) / 255.0F;
  stbi_image_free(pixels);
  return grey;
}

// Each screen pixel takes the mean of the source pixels it covers.
GreyPicture FitToScreen(const GreyPicture& picture, int maxWidth, int maxRows) {
  // Screen columns per row that keep the picture's proportions. For 640 by 200, a 400x400 source
  // has shape 2.4 and becomes 480x200; an 800x400 one has 4.8, would need 960 columns, and so
  // becomes 640x133. The source height must not be zero.
  const float shape = static_cast<float>(picture.width) / static_cast<float>(picture.height) * PixelAspect;
  int rows = maxRows;
  auto width = static_cast<int>(std::lround(static_cast<float>(rows) * shape));
  if (width > maxWidth) {
    width = maxWidth;
    rows = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / shape)));
  }
  // A very narrow picture still gets one column, as a very flat one gets one row above.
  width = std::max(width, 1);
  GreyPicture out{width, rows, std::vector<float>(static_cast<std::size_t>(width * rows))};
  const float sx = static_cast<float>(picture.width) / static_cast<float>(width);
  const float sy = static_cast<float>(picture.height) / static_cast<float>(rows);
  for (int y = 0; y < rows; ++y) {
    const int y0 = static_cast<int>(static_cast<float>(y) * sy);
    // Each block ends where the next begins, so shrinking skips no rows between blocks. When
    // enlarging, a block could be empty, so it takes at least one row: 2 rows stretched to 8 give
    // y = 3 the range 0 to 1.
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<float>(y + 1) * sy));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<float>(x) * sx);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<float>(x + 1) * sx));
      float sum = 0;
      int count = 0;
      // The limits keep a block that rounding pushes past the edge inside the source; one left
      // with no pixels becomes black.
      for (int v = y0; v < std::min(y1, picture.height); ++v)
        for (int u = x0; u < std::min(x1, picture.width); ++u, ++count) sum += picture.At(u, v);
      out.values[static_cast<std::size_t>(y * width + x)] = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    }
  }
  return out;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& grey) {
  return host::WritePngFile(file, width, height, 1, grey);
}

}  // namespace pictures
