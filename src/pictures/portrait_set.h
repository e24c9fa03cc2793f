#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pictures/record_codec.h"

namespace pictures {

// The longest portrait file: each of its records at its longest. A longer file
// cannot be one, and is refused before it is read.
inline constexpr std::size_t MostPortraitFileBytes = vizora::RecordsInPictureFile * MostRecordBytes;

// Vizora.PIC: the title, a small record the program passes over, the portraits.
std::vector<std::uint8_t> BuildPictureFile(const BitPicture& title, const std::vector<BitPicture>& portraits);

struct RecordInFile {
  std::size_t offset = 0;
  std::size_t length = 0;  // the RecordLength field
  std::optional<BitPicture> picture;
  std::string problem;  // a fault: the program cannot show the record as it is; empty when none
  std::string warning;  // what the program shows otherwise than the record holds; empty when nothing
};

// The records in file order, as the program walks them by their lengths.
std::vector<RecordInFile> ReadRecords(const std::vector<std::uint8_t>& file);

// The default portrait set, made by the generator.
std::vector<std::uint8_t> DefaultPictureFile();

}  // namespace pictures
