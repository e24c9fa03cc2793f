// The export: any archive bytes through CSV and JSON (plain numbers and exact),
// with the research log joined and without, line for line as the plain reference
// writes them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "results/archive_file.h"
#include "results/archive_source.h"
#include "results/export.h"
#include "support/plain_export.h"
#include "support/temp_folder.h"

namespace {

// A log of testings 1 and 3, one with a participant that CSV must quote and
// JSON escape, timings given for some portraits only.
results::ResearchLog SomeLog() {
  results::ResearchLog log;
  // Testing 2 is left out on purpose of the list, so a joined export also meets a testing between
  // two logged ones that has no entry.
  for (const std::int64_t testing : {1, 3}) {
    results::LoggedTesting& logged = log.testings[testing];
    logged.testing = testing;
    logged.participant = testing == 1 ? "A,\"b\"\n" : "c";
    logged.start = "2026-12-22T10:00:00+01:00";
    // Portraits 0, 3, 6 and so on get an entry; those between keep their default values.
    for (std::size_t n = 0; n < logged.portraits.size(); n += 3)
      logged.portraits[n] = {static_cast<std::int64_t>(n), 2, results::AnswerInput::Key};
  }
  return log;
}

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) (text += line) += '\n';
  return text;
}

constexpr const char* StationId = "6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f";

}  // namespace

// Each input is exported six times, with and without the log in three formats, and each output
// must equal the plain reference byte for byte. The folder and the log are made once and shared by
// all inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const testing_support::TempFolder folder;
  static const results::ResearchLog log = SomeLog();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  folder.Write("VIZORA.DAT", bytes);
  // Integer division drops an incomplete last record: at 48 portraits, 100 bytes give 2 records
  // and 4 bytes that the reference never sees.
  std::vector<vizora::AnswerRecord> records(size / vizora::PortraitCount);
  for (std::size_t r = 0; r < records.size(); ++r)
    std::copy_n(data + r * vizora::PortraitCount, vizora::PortraitCount, records[r].begin());
  // The cast gives both list elements one type, without which the list would not compile.
  for (const results::ResearchLog* joined : {static_cast<const results::ResearchLog*>(nullptr), &log}) {
    // The folder outlives the input, so a log written for the previous one must be removed before
    // the round without a log.
    if (joined != nullptr) testing_support::WriteLog(*joined, folder.Path() / "vizora-log.jsonl");
    else std::filesystem::remove(folder.Path() / "vizora-log.jsonl");
    // Exact numbers are paired with JSON only, as the CSV reference takes no such choice.
    for (const auto& [json, exact] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
      auto archive = results::ArchiveReader::Open(folder.Path() / "VIZORA.DAT");
      // Opening must succeed for any bytes, even none.
      if (!archive) __builtin_trap();
      results::ArchiveSource source(std::move(*archive), folder.Path() / "vizora-log.jsonl", StationId,
                                    [](const std::string&) {});
      results::ExportOptions options;
      options.format = json ? results::ExportFormat::Json : results::ExportFormat::Csv;
      options.numbers = exact ? results::ExportNumbers::Exact : results::ExportNumbers::Plain;
      options.log = joined != nullptr;
      std::ostringstream out;
      results::Export(source, options, out);
      const std::string plain = Text(json ? testing_support::PlainJsonLines(records, joined, exact, StationId)
                                          : testing_support::PlainCsvLines(records, joined, StationId));
      // The trap ends the process, which the fuzzer reports as a crash with this input.
      if (out.str() != plain) __builtin_trap();
    }
  }
  return 0;
}
