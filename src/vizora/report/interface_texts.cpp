/*
 * Fills the interface lines in one pass over the text resource, or ends the program with a run
 * error.
 */
#include "vizora/report/interface_texts.h"

namespace vizora {

namespace {

constexpr std::uint8_t MissingSeparator = 100;

}  // namespace

void InterfaceTexts::LoadInterfaceTexts(TextResource& resource) {
  resource.OpenTextResource();
  const bool separated = ReadInterfaceLines(resource, lines_);
  // The lone line feed flag outlives the close; only reopening resets it.
  resource.Close();
  if (!separated)
    runtime_.RunError(MissingSeparator, "no separator line \"=====\" in", TextResourceName,
                      resource.LoneLineFeedSeen() ? "its lines end in LF where CR LF is expected" : "");
}

}  // namespace vizora
