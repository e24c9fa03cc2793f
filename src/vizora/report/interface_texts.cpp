#include "vizora/report/interface_texts.h"

namespace vizora {

namespace {

constexpr std::uint8_t MissingSeparator = 100;

}  // namespace

void InterfaceTexts::LoadInterfaceTexts(TextResource& resource) {
  resource.OpenTextResource();
  for (;;) {
    const auto line = resource.ReadLine(SeparatorSearchWidth);
    if (!line) {
      resource.Close();
      runtime_.RunError(MissingSeparator, "no separator line \"=====\" in", TextResourceName,
                        resource.LoneLineFeedSeen() ? "its lines end in LF where CR LF is expected" : "");
    }
    if (*line == SeparatorLine) break;
  }
  pausePrompt_ = Prompt(resource.ReadTextLine(Prompt::capacity()));
  for (auto& instruction : instructionLines_) instruction = Instruction(resource.ReadTextLine(Instruction::capacity()));
  for (auto& caption : boxCaptions_) caption = Caption(resource.ReadTextLine(Caption::capacity()));
  resource.Close();
}

}  // namespace vizora
