#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "pc/computer.h"
#include "pc/dos/program.h"
#include "runtime/runtime.h"
#include "station/script/key_script.h"
#include "station/script/script_feed.h"
#include "support/temp_folder.h"

namespace testing_support {

// A program whose main block is a function written against the run time.
class RuntimeProgram : public pc::Program {
 public:
  explicit RuntimeProgram(std::function<void(runtime::Runtime&)> body) : body_(std::move(body)) {}
  void Main(pc::Machine& machine, std::uint16_t psp) override {
    runtime::Runtime rt(machine, psp);
    body_(rt);
    rt.Halt(0);
  }

 private:
  std::function<void(runtime::Runtime&)> body_;
};

// A booted XT whose current directory is a temporary folder and whose keyboard
// types a key script.
class ScriptedPc {
 public:
  ScriptedPc() : computer_({}, folder_.Path()) {}

  // Runs the body as a program with the script typed; gives its exit code.
  std::uint8_t Run(std::string_view keyScript, std::function<void(runtime::Runtime&)> body) {
    feed_ = std::make_unique<station::ScriptFeed>(station::ParseKeyScript(keyScript), [](const std::string&) {});
    computer_.SetHost(*feed_);
    return computer_.Dos().Run(std::make_unique<RuntimeProgram>(std::move(body)));
  }

  pc::Machine& Machine() { return computer_.Machine(); }
  pc::Computer& Computer() { return computer_; }
  const TempFolder& Folder() const { return folder_; }

  // Row r (1-based) of the text screen, 80 characters.
  std::string ScreenRow(int row) const {
    std::string text;
    for (int column = 0; column < 80; ++column)
      text += static_cast<char>(
          computer_.Machine().AddressSpace().Byte({0xB800, static_cast<std::uint16_t>(((row - 1) * 80 + column) * 2)}));
    return text;
  }
  std::uint8_t AttributeAt(int column, int row) const {
    return computer_.Machine().AddressSpace().Byte(
        {0xB800, static_cast<std::uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1)});
  }

 private:
  TempFolder folder_;
  pc::Computer computer_;
  std::unique_ptr<station::ScriptFeed> feed_;
};

}  // namespace testing_support
