#pragma once

#include <httplib.h>

#include <ostream>
#include <string>

namespace server {

// Writes one line of JSON to out for each request answered: its time (UTC),
// method, route, status, duration in milliseconds and the bytes of the answer's
// body. The route is the path with its link token and participant code
// replaced by their names; a body, a query or a cookie is never written. out
// must outlive the server.
void SetUpRequestLog(httplib::Server& http, std::ostream& out);

// Marks when the request that this worker thread has begun to serve arrived, for
// its log line's duration; the study server's first step for every request.
void NoteRequestBegins();

// The route of a request's path: the study links' tokens as ":token", a
// participant's code as ":code", at most a line's worth of the rest.
std::string RouteOf(const std::string& path);

}  // namespace server
