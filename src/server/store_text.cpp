/*
 * Maps link kinds and run states to words and back; an unrecognised word, even an empty one, reads
 * as Open or Started instead of failing.
 */
#include "server/store_text.h"

namespace server {

std::string_view LinkKindName(LinkKind kind) { return kind == LinkKind::Personal ? "personal" : "open"; }

LinkKind LinkKindFromName(std::string_view name) { return name == "personal" ? LinkKind::Personal : LinkKind::Open; }

std::string_view RunStateName(RunState state) { return state == RunState::Aborted ? "aborted" : "started"; }

RunState RunStateFromName(std::string_view name) { return name == "aborted" ? RunState::Aborted : RunState::Started; }

LinkState LinkStateOf(bool holdsTesting, bool started) {
  // Tested first, so a stored testing outranks a begun run.
  if (holdsTesting) return LinkState::Stored;
  return started ? LinkState::Started : LinkState::Unused;
}

}  // namespace server
