// The archive's CSV export for the page's download, by the archive tool's own code:
// with the research log beside the archive joined, as `export --format csv --log` does.

#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/archive/archive_file.h"
#include "tools/archive/export.h"
#include "tools/log/log_join.h"

// The CSV text of the archive file, or null when it cannot be read; valid until the next call.
// The log's skipped lines are reported on standard error, which the page shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ArchiveCsv(const char* file) {
  static std::string text;
  auto archive = tools::ArchiveReader::Open(file);
  if (!archive) return nullptr;
  std::ostringstream out;
  try {
    tools::LogJoin log(std::filesystem::path(file).parent_path() / tools::ResearchLogName,
                       [](const std::string& warning) { std::cerr << warning << "\n"; });
    tools::ExportCsv(*archive, out, &log);
  } catch (const std::exception&) {
    return nullptr;
  }
  text = out.str();
  return text.c_str();
}
