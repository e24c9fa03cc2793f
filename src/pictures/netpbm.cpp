/*
 * Turns a binary PGM or PPM into grey values scaled by the header's maximum. A cursor walks the
 * text header once for width, height and maximum, and the place where it stops fixes the start of
 * the samples. The size and the byte count are checked before the values are allocated, so a short
 * file is refused before that memory is taken and the sample reads need no bounds check.
 */
#include "pictures/netpbm.h"

#include <algorithm>
#include <cctype>

#include "pictures/picture_size.h"

namespace pictures {

namespace {

// Grey from red, green and blue by their weights in the eye, as for television.
constexpr float RedWeight = 0.299F, GreenWeight = 0.587F, BlueWeight = 0.114F;

class Header {
 public:
  explicit Header(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // A decimal field after blanks and # comments; nothing when none is there.
  std::optional<long> Number() {
    for (;;) {
      while (at_ < bytes_.size() && std::isspace(bytes_[at_]) != 0) ++at_;
      if (at_ >= bytes_.size() || bytes_[at_] != '#') break;
      while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
    }
    long value = 0;
    const std::size_t start = at_;
    // Digits stop once the value is past 1048576, so it cannot overflow a 32-bit long; a value cut
    // short there is still above the side limit and 65535, so it is refused.
    for (; at_ < bytes_.size() && std::isdigit(bytes_[at_]) != 0 && value <= 1L << 20; ++at_)
      value = value * 10 + (bytes_[at_] - '0');
    if (at_ == start) return std::nullopt;
    return value;
  }
  // The samples start after the one blank that ends the header.
  std::size_t RasterStart() const { return at_ + 1; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 2;
};

}  // namespace

bool IsBinaryNetpbm(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}

std::optional<GreyPicture> ReadNetpbm(std::span<const std::uint8_t> bytes, std::string& problem) {
  Header header(bytes);
  // The fields are read left to right, so the order of these names is the order of the header.
  const auto width = header.Number(), height = header.Number(), maximum = header.Number();
  if (!width || !height || !maximum || *maximum < 1 || *maximum > 65535) {
    problem = "a PGM or PPM header that cannot be read";
    return std::nullopt;
  }
  problem = PictureSizeProblem(*width, *height);
  if (!problem.empty()) return std::nullopt;
  const std::size_t channels = bytes[1] == '6' ? 3 : 1;
  const std::size_t sampleSize = *maximum > 255 ? 2 : 1;
  const auto pixels = static_cast<std::size_t>(*width * *height);
  const std::size_t start = header.RasterStart();
  // The start is tested first because the subtraction is unsigned and would wrap. A 4 x 2 PPM with
  // maximum 255 needs 4 * 2 * 3 * 1 = 24 bytes.
  if (start > bytes.size() || bytes.size() - start < pixels * channels * sampleSize) {
    problem = "the file ends before its last pixel";
    return std::nullopt;
  }
  const auto sample = [&](std::size_t index) {
    const std::size_t at = start + index * sampleSize;
    const unsigned value = sampleSize == 2 ? (unsigned{bytes[at]} << 8U) | bytes[at + 1] : bytes[at];
    // A sample above the header's maximum is held at 1: 200 of 100 gives 1, not 2.
    return std::min(1.0F, static_cast<float>(value) / static_cast<float>(*maximum));
  };
  GreyPicture grey{static_cast<int>(*width), static_cast<int>(*height), std::vector<float>(pixels)};
  for (std::size_t i = 0; i < pixels; ++i)
    grey.values[i] = channels == 1
                         ? sample(i)
                         : RedWeight * sample(3 * i) + GreenWeight * sample(3 * i + 1) + BlueWeight * sample(3 * i + 2);
  return grey;
}

}  // namespace pictures
