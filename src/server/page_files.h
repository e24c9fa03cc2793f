#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace server {

// A file of the web build's folder, whole: a regular file, never a link in its
// place, and no larger than the page's files can be; nothing otherwise.
std::optional<std::string> ReadPageFile(const std::filesystem::path& file);

// A file of the web build's folder under /station/: a plain name of letters,
// digits, dots, dashes and underscores, in the folder or a folder of it (none
// beginning with a dot). The module and the data go as the build's brotli copy
// (FILE.br) to a browser that accepts brotli, else as its gzip copy (FILE.gz),
// else as they are; the page's text as it is, which the HTTP library compresses
// as it sends it. 404 for a name of another form or a file that is not there.
void ServePageFile(const std::filesystem::path& page, const std::string& name, const httplib::Request& req,
                   httplib::Response& res);

}  // namespace server
