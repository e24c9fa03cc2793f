#include "vizora/control/vizora_program.h"

#include "runtime/up_case.h"
#include "vizora/portraits/title_banners.h"
#include "vizora/scoring/score_table.h"

namespace vizora {

namespace {

constexpr int Normal = 6;
constexpr int Attention = 4;
constexpr std::uint8_t BreakExitCode = 255;

}  // namespace

void VizoraProgram::Main(pc::Machine& machine, std::uint16_t psp) {
  run_.emplace(machine, psp);
  Run& r = *run_;
  try {
    InstallCtrlBreakGuard();
    r.pictures.EraseRect() = {EraseLeftEdge, 0, 639, 199};
    r.texts.LoadInterfaceTexts(r.resource);
    r.panel.ComputeBoxGeometry();
    for (;;) OneTesting();
  } catch (const SixByteRealFault& fault) {
    r.runtime.RunError(fault.RuntimeError(), fault.what());
  }
}

// The guard ends the program from inside the keyboard interrupt: end of
// interrupt, the previous handler, speaker off, end of interrupt again, exit 255.
void VizoraProgram::InstallCtrlBreakGuard() {
  Run& r = *run_;
  pc::Machine& machine = r.runtime.Machine();
  r.previousBreakHandler = machine.Vector(0x1B);
  const pc::FarPtr guard = r.runtime.CodeAddress(runtime::Runtime::ProgramCodeOffset);
  machine.Bind(guard, [this, &machine](pc::Registers& regs) {
    Run& run = *run_;
    machine.Out(0x20, 0x20);
    machine.CallAsInterrupt(run.previousBreakHandler, regs);
    machine.Out(0x61, static_cast<std::uint8_t>(machine.In(0x61) & ~0x03U));
    machine.Out(0x20, 0x20);
    run.runtime.Halt(BreakExitCode);
  });
  pc::Registers regs;
  regs.ax = 0x251B;
  regs.ds = guard.segment;
  regs.dx = guard.offset;
  r.runtime.Dos(regs);
}

void VizoraProgram::DiscardWaitingKeys() {
  runtime::Console& screen = run_->runtime.Screen();
  while (screen.KeyPressed()) screen.ReadKey();
}

void VizoraProgram::OneTesting() {
  Run& r = *run_;
  runtime::Console& screen = r.runtime.Screen();
  TitleScreen();
  if (r.reviewMode) {
    r.pictures.ClosePictureFile();
    ReviewPrompt();
  } else {
    PortraitLoop();
  }
  ComputeProfile(r.answers, r.profile);
  if (r.reviewMode) {
    PrintScoreTable(screen, r.profile);
    r.runtime.Input().SkipLine();
  }
  r.report.ComposeReport(r.profile);
  if (!r.reviewMode) r.archive.AppendTesting();
  screen.TextColor(Attention);
  DiscardWaitingKeys();
  screen.Write("Once more? (y/n) - ");
  screen.TextColor(Normal);
  if (runtime::UpCase(screen.ReadKey()) != 'Y') r.runtime.Halt(0);
}

void VizoraProgram::TitleScreen() {
  Run& r = *run_;
  runtime::Graphics& graphics = r.runtime.GraphicsLibrary();
  graphics.HighResolution();
  pc::Registers mode;  // the mode is set a second time, through the BIOS itself
  mode.ax = 0x0006;
  r.runtime.Machine().Interrupt(0x10, mode);
  graphics.SetColorTable(1, 0, 2, 3);
  r.pictures.LoadPicture(-1);
  r.pictures.DrawPicture(0);
  graphics.SetWindow(0, 0, 639, 199);
  graphics.SetColorTable(0, 1, 2, 3);
  graphics.PutPicture(TitleBanner1, 16, 199);
  graphics.PutPicture(TitleBanner2, 320, 199);
  graphics.SetColorTable(1, 0, 2, 3);
  r.titleKey = r.runtime.Screen().ReadKey();
  graphics.ClearWindow();
  r.reviewMode = runtime::UpCase(r.titleKey) == 'L';
}

void VizoraProgram::PortraitLoop() {
  Run& r = *run_;
  r.pictures.EraseRect().x1 = EraseLeftEdge;
  r.panel.DrawRatingPanel();
  for (std::int16_t n = 1; n <= PortraitCount; ++n) {
    r.pictures.LoadPicture(n);
    r.pictures.DrawPicture(PortraitColumn);
    DiscardWaitingKeys();
    r.panel.ReadRating(r.answers[n]);
  }
}

// A number below 1 is refused before 1 is taken off, so that the smallest
// number cannot overflow.
void VizoraProgram::ReviewPrompt() {
  Run& r = *run_;
  runtime::Console& screen = r.runtime.Screen();
  screen.TextMode();
  screen.TextColor(Normal);
  for (;;) {
    screen.Write("Testing No. - ");
    r.enteredNumber = r.runtime.Input().ReadNumber();
    r.runtime.Input().SkipLine();
    if (r.enteredNumber < 1) {
      screen.WriteLine("??????");
      continue;
    }
    r.enteredNumber -= 1;
    if (r.archive.LookupTesting(r.enteredNumber)) return;
  }
}

}  // namespace vizora
