#pragma once

#include <cstdint>
#include <optional>

#include "pc/dos/program.h"
#include "runtime/runtime.h"
#include "vizora/archive/result_archive.h"
#include "vizora/panel/rating_panel.h"
#include "vizora/portraits/picture_file.h"
#include "vizora/report/interface_texts.h"
#include "vizora/report/report.h"
#include "vizora/report/text_resource.h"
#include "vizora/scoring/profile.h"

namespace vizora {

// The portrait test: start-up, then testings one after another, each a title
// screen, either 48 rated portraits or a recalled testing, the evaluation and
// the repeat question.
class VizoraProgram final : public pc::Program {
 public:
  void Main(pc::Machine& machine, std::uint16_t psp) override;

 private:
  // Everything of one run, in the modules that own it.
  struct Run {
    explicit Run(pc::Machine& machine, std::uint16_t psp)
        : runtime(machine, psp),
          resource(runtime),
          texts(runtime),
          panel(runtime, texts),
          pictures(runtime),
          archive(runtime, answers),
          report(runtime, resource, texts) {}

    runtime::Runtime runtime;
    TextResource resource;
    InterfaceTexts texts;
    RatingPanel panel;
    PictureFile pictures;
    AnswerRecord answers{};
    ResultArchive archive;
    Report report;
    Profile profile{};
    bool reviewMode = false;
    std::uint8_t titleKey = 0;
    std::int32_t enteredNumber = 0;
    pc::FarPtr previousBreakHandler{};
  };

  void InstallCtrlBreakGuard();
  void OneTesting();
  void TitleScreen();
  void PortraitLoop();
  void ReviewPrompt();
  void DiscardWaitingKeys();

  std::optional<Run> run_;
};

}  // namespace vizora
