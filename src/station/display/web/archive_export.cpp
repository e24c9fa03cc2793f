// The archive's CSV export for the page's download, by the archive tool's own code:
// with the research log beside the archive joined and the station's id on each row, as
// `export --format csv --log` does.

#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "host/station_id.h"
#include "results/archive_file.h"
#include "results/archive_source.h"
#include "results/export.h"

// The CSV text of the archive file, or null when it cannot be read; valid until the next call.
// The log's skipped lines are reported on standard error, which the page shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ArchiveCsv(const char* file) {
  static std::string text;
  auto archive = results::ArchiveReader::Open(file);
  if (!archive) return nullptr;
  const std::filesystem::path directory = std::filesystem::path(file).parent_path();
  std::string problem;
  auto id = host::ReadStationId(directory, problem);
  if (!id) std::cerr << problem << "\n";
  std::ostringstream out;
  try {
    results::ArchiveSource source(std::move(*archive), directory / results::ResearchLogName, id.value_or(""),
                                  [](const std::string& warning) { std::cerr << warning << "\n"; });
    results::ExportOptions options;
    options.log = true;
    results::Export(source, options, out);
  } catch (const std::exception&) {
    return nullptr;
  }
  text = out.str();
  return text.c_str();
}
