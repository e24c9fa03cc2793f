#pragma once

#include <cstdint>
#include <string>

namespace pictures {

// The largest picture taken, on either side: far more than the 640 by 200 screen
// needs, and few enough pixels that a small file cannot ask for a vast memory.
inline constexpr int MaxPictureSide = 8192;

// The most bytes a picture file is read whole up to: the largest picture taken,
// its pixels as deep as any kind stores them and uncompressed (four samples of 16
// bits), and a sixteenth more for what the file holds besides (headers, chunks,
// tables). A larger file cannot be a picture that is taken.
inline constexpr std::uint64_t MostPictureFileBytes = std::uint64_t{MaxPictureSide} * MaxPictureSide * 8 * 17 / 16;

// What is wrong with a picture of that size by its header, or an empty string.
inline std::string PictureSizeProblem(long width, long height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width < 1 || height < 1) return size + ": no picture";
  if (width > MaxPictureSide || height > MaxPictureSide)
    return size + "; at most " + std::to_string(MaxPictureSide) + " x " + std::to_string(MaxPictureSide) +
           " are taken: make it smaller";
  return "";
}

}  // namespace pictures
