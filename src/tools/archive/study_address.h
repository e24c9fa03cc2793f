#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Where this machine reaches the study server: its scheme, host and port
// ("http://lab:8090"), and the path it is served under behind a proxy ("" or
// "/study", without a last slash).
struct StudyServer {
  std::string origin;
  std::string path;
};

// An http:// or https:// address; nothing, with the reason, for any other.
std::optional<StudyServer> ReadStudyServer(std::string_view url, std::string& problem);

// The token of a study's link, given bare or as the link's whole address
// (".../s/TOKEN" or ".../p/TOKEN", its query such as ?participant=CODE left
// aside); nothing, with the reason, for anything else.
std::optional<std::string> ReadLinkToken(std::string_view link, std::string& problem);

}  // namespace tools
