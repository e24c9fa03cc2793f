// The archive's CSV export for the page's download, by the archive tool's own code:
// with the research log beside the archive joined, as `export --format csv --log` does.

#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "results/archive_file.h"
#include "results/export.h"
#include "results/log_join.h"

// The CSV text of the archive file, or null when it cannot be read; valid until the next call.
// The log's skipped lines are reported on standard error, which the page shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ArchiveCsv(const char* file) {
  static std::string text;
  auto archive = results::ArchiveReader::Open(file);
  if (!archive) return nullptr;
  std::ostringstream out;
  try {
    results::LogJoin log(std::filesystem::path(file).parent_path() / results::ResearchLogName,
                         [](const std::string& warning) { std::cerr << warning << "\n"; });
    results::ExportCsv(*archive, out, &log);
  } catch (const std::exception&) {
    return nullptr;
  }
  text = out.str();
  return text.c_str();
}
