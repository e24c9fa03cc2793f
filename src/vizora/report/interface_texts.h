#pragma once

#include "runtime/indexed_array.h"
#include "runtime/short_string.h"
#include "vizora/report/text_resource.h"

namespace vizora {

// The sixteen interface lines after the separator of Vizora.txt: the report's
// pause prompt, the instructions beside the rating panel and the box captions.
class InterfaceTexts {
 public:
  using Prompt = runtime::ShortString<30>;
  using Instruction = runtime::ShortString<36>;
  using Caption = runtime::ShortString<16>;
  using Instructions = runtime::IndexedArray<Instruction, 1, 5>;
  using Captions = runtime::IndexedArray<Caption, 1, 10>;

  // The line that ends the report part, and how much of each line its search keeps.
  static constexpr std::string_view SeparatorLine = "=====";
  static constexpr std::size_t SeparatorSearchWidth = 40;

  explicit InterfaceTexts(runtime::Runtime& runtime) : runtime_(runtime) {}

  // Reads them once at start-up. A file without its separator line ends the
  // program with a message naming the file.
  void LoadInterfaceTexts(TextResource& resource);

  const Prompt& PausePrompt() const { return pausePrompt_; }
  const Instructions& InstructionLines() const { return instructionLines_; }
  // Captions 2b - 1 and 2b belong to rating box b.
  const Captions& BoxCaptions() const { return boxCaptions_; }

 private:
  runtime::Runtime& runtime_;
  Prompt pausePrompt_;
  Instructions instructionLines_;
  Captions boxCaptions_;
};

}  // namespace vizora
