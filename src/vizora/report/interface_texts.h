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

  // The lines after the separator, in the order the file holds them.
  struct Lines {
    Prompt pausePrompt;
    Instructions instructionLines;
    Captions boxCaptions;
  };

  // The interface lines from any reader of Vizora.txt's lines (the program's own
  // through DOS, or the station's of the host file, which lays out the same
  // boxes); false when the file has no separator line.
  template <typename LineSource>
  static bool ReadInterfaceLines(LineSource& source, Lines& lines) {
    for (;;) {
      const auto line = source.ReadLine(SeparatorSearchWidth);
      if (!line) return false;
      if (*line == SeparatorLine) break;
    }
    const auto next = [&source](std::size_t capacity) {
      return source.ReadLine(capacity).value_or(typename LineSource::Line{});
    };
    lines.pausePrompt = Prompt(next(Prompt::capacity()));
    for (auto& instruction : lines.instructionLines) instruction = Instruction(next(Instruction::capacity()));
    for (auto& caption : lines.boxCaptions) caption = Caption(next(Caption::capacity()));
    return true;
  }

  explicit InterfaceTexts(runtime::Runtime& runtime) : runtime_(runtime) {}

  // Reads them once at start-up. A file without its separator line ends the
  // program with a message naming the file.
  void LoadInterfaceTexts(TextResource& resource);

  const Prompt& PausePrompt() const { return lines_.pausePrompt; }
  const Instructions& InstructionLines() const { return lines_.instructionLines; }
  // Captions 2b - 1 and 2b belong to rating box b.
  const Captions& BoxCaptions() const { return lines_.boxCaptions; }

 private:
  runtime::Runtime& runtime_;
  Lines lines_;
};

}  // namespace vizora
