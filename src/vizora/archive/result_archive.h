#pragma once

#include <cstdint>

#include "runtime/runtime.h"
#include "vizora/scoring/answer_record.h"

namespace vizora {

inline constexpr const char* ArchiveName = "VIZORA.DAT";

// VIZORA.DAT: the stored testings, 48-byte answer records back to back; testing
// number = record number + 1.
class ResultArchive {
 public:
  ResultArchive(runtime::Runtime& runtime, AnswerRecord& answers) : runtime_(runtime), answers_(answers) {}

  // Appends the current answer record and shows its testing number.
  void AppendTesting();
  // Loads record r into the current answer record; false, after a message, when
  // there is no archive or no such record.
  bool LookupTesting(std::int32_t record);

 private:
  void Message(std::string_view text);

  runtime::Runtime& runtime_;
  AnswerRecord& answers_;
};

}  // namespace vizora
