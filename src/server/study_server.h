#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>

#include "server/store.h"

namespace server {

// The largest request body taken: a testing with its log line is a few KiB.
inline constexpr std::size_t RequestBodyLimit = 64 * 1024;

// The most of one's own texts (Vizora.txt) a study made in the dashboard takes.
inline constexpr std::size_t OwnTextsLimit = 256 * 1024;

// The bound of the one route that takes a study's own portrait file and texts,
// in base64, beside its other texts: every other route keeps RequestBodyLimit.
inline constexpr std::size_t StudyRequestLimit = 3 * 1024 * 1024;
inline constexpr const char* StudyCreationPath = "/api/v1/studies";

// Sets up http as the study server over store: the participant's page (its HTML
// at the link paths, the web station's files from page under /station/), the
// participant's API, and the bounds and headers of every response (the
// researchers' side is SetUpDashboard's). The store must outlive the server.
void SetUpStudyServer(httplib::Server& http, Store& store, const std::filesystem::path& page);

// Binds http to host and port (0: a port the system chooses) with a queue of
// connections waiting to be taken as long as the system allows, so that a crowd
// of participants arriving at once is not turned away. The port, or -1 when it
// cannot be bound.
int BindStudyServer(httplib::Server& http, const std::string& host, int port);

}  // namespace server
