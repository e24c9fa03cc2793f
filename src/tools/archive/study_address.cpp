/*
 * Cuts the server's address and a study link into the parts a request is built from. Both readers
 * work on views into the caller's text and copy the pieces into strings when they succeed. On
 * failure they return nothing and write to problem a sentence that quotes the input; on success
 * problem is left untouched.
 */
#include "tools/archive/study_address.h"

#include <algorithm>
#include <cctype>

namespace tools {

namespace {

// Letters and digits, as the server makes its tokens, so that a token is one part
// of a path whatever it is.
bool IsTokenShaped(std::string_view text) {
  // The empty text needs its own test, since all_of is true for it. The cast matters too: isalnum
  // is undefined for a negative char.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string_view WithoutLastSlash(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<StudyServer> ReadStudyServer(std::string_view url, std::string& problem) {
  const auto scheme = url.find("://");
  const std::string_view name = scheme == std::string_view::npos ? "" : url.substr(0, scheme);
  if (name != "http" && name != "https") {
    problem = "--server wants the server's address, http://HOST[:PORT] or https://HOST[:PORT], not " + std::string(url);
    return std::nullopt;
  }
  // A missing "://" gave an empty name, refused above, so scheme is a real position here.
  const std::string_view rest = url.substr(scheme + 3);
  if (rest.find_first_of("?#") != std::string_view::npos) {
    problem = "--server wants the server's address without a query: " + std::string(url);
    return std::nullopt;
  }
  const auto slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (host.empty()) {
    problem = "--server names no host: " + std::string(url);
    return std::nullopt;
  }
  const std::string_view path = slash == std::string_view::npos ? "" : WithoutLastSlash(rest.substr(slash));
  return StudyServer{std::string(name) + "://" + std::string(host), std::string(path)};
}

std::optional<std::string> ReadLinkToken(std::string_view link, std::string& problem) {
  std::string_view token = link;
  if (link.find("://") != std::string_view::npos) {
    // The query goes first, so that a slash inside it is not taken for part of the path.
    const std::string_view address = WithoutLastSlash(link.substr(0, link.find_first_of("?#")));
    const auto hostEnd = address.find('/', address.find("://") + 3);
    const std::string_view path = hostEnd == std::string_view::npos ? "" : address.substr(hostEnd);
    const auto last = path.rfind('/');
    const std::string_view kind = path.substr(0, last == std::string_view::npos ? 0 : last);
    // For "/study/s/Ab12" the last slash is at 8, kind is "/study/s" and the token "Ab12". Any
    // other kind leaves the token empty, which the check below refuses.
    token = kind.ends_with("/s") || kind.ends_with("/p") ? path.substr(last + 1) : "";
  }
  if (IsTokenShaped(token)) return std::string(token);
  problem = "--link wants a study link's token, or its address .../s/TOKEN or .../p/TOKEN, not " + std::string(link);
  return std::nullopt;
}

}  // namespace tools
