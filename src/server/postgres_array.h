#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// A PostgreSQL array written as its text, so that a whole batch of values goes to
// the server as one parameter: each element quoted, its quotes and backslashes
// escaped, a missing one NULL. The server casts it to the array type the
// statement names (text[], bigint[]).
class PostgresArray {
 public:
  void Add(std::string_view text);
  void AddOrNull(const std::optional<std::string>& text);
  void Add(std::int64_t number);
  bool Empty() const { return elements_ == 0; }
  std::string Text() const { return text_ + '}'; }

 private:
  void Separate();

  std::string text_ = "{";
  std::size_t elements_ = 0;
};

}  // namespace server
