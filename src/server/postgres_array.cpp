/*
 * Appends elements to the open text, with Separate called before each.
 */
#include "server/postgres_array.h"

namespace server {

void PostgresArray::Add(std::string_view text) {
  Separate();
  text_ += '"';
  for (const char c : text) {
    // The text a"b is written "a\"b".
    if (c == '"' || c == '\\') text_ += '\\';
    text_ += c;
  }
  text_ += '"';
}

void PostgresArray::AddOrNull(const std::optional<std::string>& text) {
  if (text) return Add(std::string_view(*text));
  Separate();
  // Unquoted, since "NULL" in quotes would be a four-letter text.
  text_ += "NULL";
}

void PostgresArray::Add(std::int64_t number) {
  Separate();
  text_ += std::to_string(number);
}

void PostgresArray::Separate() {
  if (elements_++ > 0) text_ += ',';
}

}  // namespace server
