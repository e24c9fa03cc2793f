#pragma once

#include <string>
#include <string_view>

namespace host {

// A UUID as 8-4-4-4-12 lower-case hexadecimal digits, made of 32 such digits
// (random ones, or a hash's) with its version digit and RFC 4122's variant set.
std::string UuidText(std::string_view digits, char version);

}  // namespace host
