/*
 * Keeps the code being typed and the reason the last attempt was refused, which Question puts into
 * the prompt.
 */
#include "station/display/participant_field.h"

#include "station/display/utf8.h"

namespace station {

void ParticipantField::Type(std::string_view text) { code_ += text; }

// UTF-8 continuation bytes go first, then the lead byte, so a two-byte letter goes whole.
void ParticipantField::EraseLast() {
  while (!code_.empty() && ContinuesACharacter(code_.back())) code_.pop_back();
  if (!code_.empty()) code_.pop_back();
}

std::optional<std::string> ParticipantField::Accept(const Display::CodeCheck& check) {
  // An empty code is refused here without reaching the check.
  problem_ = code_.empty() ? "a code is expected" : check(code_);
  if (!problem_.empty()) return std::nullopt;
  return code_;
}

std::string ParticipantField::Question() const {
  return problem_.empty() ? "Participant code: " : "Participant code (" + problem_ + "): ";
}

}  // namespace station
