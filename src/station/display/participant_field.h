#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "station/display/display.h"

namespace station {

// The host's field that asks for a participant code: the code typed so far, and
// why the last one given was refused, until one is taken.
class ParticipantField {
 public:
  // Printable characters as typed, in UTF-8.
  void Type(std::string_view text);
  // The last character typed goes.
  void EraseLast();
  // The code typed, when the check takes it; else the field says why and asks again.
  std::optional<std::string> Accept(const Display::CodeCheck& check);

  // What the field shows: the question, with why the last code was refused, then the code so far.
  std::string Question() const;
  const std::string& Code() const { return code_; }
  // Why the last code given was refused, "" before one was.
  const std::string& Problem() const { return problem_; }

 private:
  std::string code_;
  std::string problem_;
};

}  // namespace station
