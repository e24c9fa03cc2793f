#include "server/page_files.h"

#include <array>
#include <optional>
#include <regex>
#include <string_view>

#include "host/regular_file.h"

namespace server {

namespace {

// Larger than the station's module, the largest of the page's files.
constexpr std::uint64_t LargestPageFile = 16 * 1024 * 1024;

struct Encoding {
  std::string_view name, suffix;
};
constexpr std::array<Encoding, 2> Encodings = {{{"br", ".br"}, {"gzip", ".gz"}}};

// Text the HTTP library compresses itself as it sends it, to a browser that
// accepts that; the rest goes as the build's compressed copy.
struct FileType {
  std::string_view extension, type;
  bool compressedInSending;
};
// clang-format off
constexpr std::array<FileType, 7> Types = {{
    {".html", "text/html; charset=utf-8",  true},
    {".js",   "text/javascript",           true},
    {".mjs",  "text/javascript",           true},
    {".css",  "text/css",                  true},
    {".wasm", "application/wasm",          false},
    {".txt",  "application/octet-stream",  false},
    {".PIC",  "application/octet-stream",  false},
}};
// clang-format on
constexpr FileType OtherFile = {"", "application/octet-stream", false};

const FileType& TypeOf(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  for (const auto& t : Types)
    if (t.extension == extension) return t;
  return OtherFile;
}

// Whether the header names the encoding as a word of its own, not within another name.
bool Accepts(const httplib::Request& req, std::string_view encoding) {
  const std::string accepted = req.get_header_value("Accept-Encoding");
  const auto letter = [&](std::size_t at) {
    return at < accepted.size() && accepted[at] >= 'a' && accepted[at] <= 'z';
  };
  for (auto at = accepted.find(encoding); at != std::string::npos; at = accepted.find(encoding, at + 1))
    if ((at == 0 || !letter(at - 1)) && !letter(at + encoding.size())) return true;
  return false;
}

}  // namespace

std::optional<std::string> ReadPageFile(const std::filesystem::path& file) {
  std::string problem;
  return host::ReadRegularFile(file, LargestPageFile, problem);
}

void ServePageFile(const std::filesystem::path& page, const std::string& name, const httplib::Request& req,
                   httplib::Response& res) {
  static const std::regex PlainName("([A-Za-z0-9_-][A-Za-z0-9._-]*/)*[A-Za-z0-9_-][A-Za-z0-9._-]*");
  if (!std::regex_match(name, PlainName)) {
    res.status = 404;
    return;
  }
  const std::filesystem::path file = page / name;
  const FileType& type = TypeOf(file);
  res.set_header("Vary", "Accept-Encoding");
  for (const auto& encoding : Encodings) {
    if (type.compressedInSending || !Accepts(req, encoding.name)) continue;
    if (auto bytes = ReadPageFile(file.string() + std::string(encoding.suffix))) {
      res.set_header("Content-Encoding", std::string(encoding.name));
      res.set_content(std::move(*bytes), std::string(type.type));
      return;
    }
  }
  if (auto bytes = ReadPageFile(file)) {
    res.set_content(std::move(*bytes), std::string(type.type));
    return;
  }
  res.status = 404;
}

}  // namespace server
