#pragma once

#include <string>

namespace server {

// The Content-Disposition of a study's download, its file named by the study
// and what it holds ("testings.csv", "VIZORA.DAT"): the name as it is for
// browsers that read RFC 6266's UTF-8 form, and in plain letters for the rest.
std::string DownloadDisposition(const std::string& studyName, const std::string& what);

}  // namespace server
