// The archive's CSV export for the page's download, by the archive tool's own code.

#include <emscripten.h>

#include <exception>
#include <sstream>
#include <string>

#include "tools/archive/archive_file.h"
#include "tools/archive/export.h"

// The CSV text of the archive file, or null when it cannot be read; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ArchiveCsv(const char* file) {
  static std::string text;
  auto archive = tools::ArchiveReader::Open(file);
  if (!archive) return nullptr;
  std::ostringstream out;
  try {
    tools::ExportCsv(*archive, out);
  } catch (const std::exception&) {
    return nullptr;
  }
  text = out.str();
  return text.c_str();
}
