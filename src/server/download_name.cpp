/*
 * Builds the download header with the file name twice: reduced to plain ASCII in quotes, and
 * percent-encoded byte by byte in the UTF-8 form.
 */
#include "server/download_name.h"

#include <cctype>
#include <string_view>

namespace server {

namespace {

bool IsPlain(unsigned char c) { return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-'; }

// Letters, digits and . _ - kept, each run of anything else one dash.
std::string PlainName(const std::string& name) {
  // "My study (2)" becomes "My-study-2": the space and bracket together give one dash, and the
  // closing dash is trimmed.
  std::string plain;
  for (const char byte : name) {
    const auto c = static_cast<unsigned char>(byte);
    // The bound of 0x80 keeps the result ASCII even in a locale where isalnum takes higher bytes.
    if (IsPlain(c) && c < 0x80) plain += static_cast<char>(c);
    else if (!plain.empty() && plain.back() != '-') plain += '-';
  }
  while (!plain.empty() && (plain.back() == '-' || plain.back() == '.')) plain.pop_back();
  while (!plain.empty() && (plain.front() == '-' || plain.front() == '.')) plain.erase(0, 1);
  return plain.empty() ? "study" : plain;
}

std::string PercentEncoded(const std::string& text) {
  constexpr std::string_view Hex = "0123456789ABCDEF";
  std::string encoded;
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsPlain(c) && c < 0x80) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += Hex[c >> 4U];
      encoded += Hex[c & 15U];
    }
  }
  return encoded;
}

}  // namespace

// Only the study's name is made plain for the quoted form; what goes in as it is, so it must hold
// no quote.
std::string DownloadDisposition(const std::string& studyName, const std::string& what) {
  return "attachment; filename=\"" + PlainName(studyName) + "-" + what + "\"; filename*=UTF-8''" +
         PercentEncoded(studyName + "-" + what);
}

}  // namespace server
