// The picture tool's reading of pictures (PNG, JPEG, BMP, PGM, PPM and the other
// kinds stb_image reads): any bytes are told a picture or not by their header and
// are read or refused with a reason, a picture read has the size its pixels fill
// and within the limits, and it goes through the fitting to the screen and the
// dithering as vizora-pics build takes it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pictures/dither.h"
#include "pictures/face_generator.h"
#include "pictures/image_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pictures::IsPicture(std::span(data, size));  // the kind told from the header, as the build sorts its folder
  std::string problem;
  const auto grey = pictures::DecodeGrey(std::span(data, size), problem);
  if (!grey) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  if (!pictures::PictureSizeProblem(grey->width, grey->height).empty() ||
      grey->values.size() != static_cast<std::size_t>(grey->width) * static_cast<std::size_t>(grey->height))
    __builtin_trap();
  const auto fitted = pictures::FitToScreen(*grey, pictures::PortraitWidthPixels, pictures::PortraitRows);
  pictures::Dither(fitted, pictures::Dithering::ErrorDiffusion);
  return 0;
}
