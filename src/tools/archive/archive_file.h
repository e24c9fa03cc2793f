#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vizora/scoring/answer_record.h"

namespace tools {

// The result archive as the host reads it: whole 48-byte records and the stray
// bytes of an incomplete last one.
struct Archive {
  std::vector<vizora::AnswerRecord> records;
  std::size_t strayBytes = 0;
};

// Nothing when the file cannot be read.
std::optional<Archive> ReadArchive(const std::filesystem::path& file);

// Every rating 1..5.
bool IsWellFormed(const vizora::AnswerRecord& record);

// The ratings in groups of three, "345 151 ...", with ? for a byte outside 1..5.
std::string RatingsText(const vizora::AnswerRecord& record);

// A record from 48 digits 1..5, blanks allowed; nothing for anything else.
std::optional<vizora::AnswerRecord> RecordFromDigits(const std::string& digits);

}  // namespace tools
