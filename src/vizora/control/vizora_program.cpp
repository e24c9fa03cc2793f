/*
 * Runs the test as an endless chain of testings. OneTesting shows the title, and the key pressed
 * there chooses between rating the portraits and recalling a stored testing; either way the
 * answers land in the same record, from which the profile and then the report are made. The state
 * lives in run_, which Main has to fill before another method is called. The chain ends through
 * Halt or a run error, not by a return.
 */
#include "vizora/control/vizora_program.h"

#include "pc/devices/system_board.h"
#include "pc/keyboard_handler_steps.h"
#include "pc/vectors.h"
#include "runtime/up_case.h"
#include "vizora/portraits/title_banners.h"
#include "vizora/scoring/score_table.h"
#include "vizora/text_colours.h"

namespace vizora {

namespace {

using text_colour::Normal, text_colour::Attention;
constexpr std::uint8_t BreakExitCode = 255;

// Colour tables of the graphics library: the portraits are drawn with pixel values
// 0 and 1 exchanged, the title banners as they are stored.
struct ColourTable {
  int c0, c1, c2, c3;
};
constexpr ColourTable PortraitColours{1, 0, 2, 3};
constexpr ColourTable StoredColours{0, 1, 2, 3};

void Use(runtime::Graphics& graphics, const ColourTable& table) {
  graphics.SetColorTable(table.c0, table.c1, table.c2, table.c3);
}

}  // namespace

void VizoraProgram::Main(pc::Machine& machine, std::uint16_t psp) {
  run_.emplace(machine, psp);
  Run& r = *run_;
  try {
    InstallCtrlBreakGuard();
    r.pictures.EraseRect() = {EraseLeftEdge, 0, 639, 199};
    r.texts.LoadInterfaceTexts(r.resource);
    // Needs the captions loaded just before, since the boxes are laid out around them.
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
  // Taken before the guard replaces it, or the guard would end up calling itself.
  r.previousBreakHandler = machine.Vector(pc::vector::CtrlBreak);
  const pc::FarPtr guard = r.runtime.CodeAddress(runtime::Runtime::ProgramCodeOffset);
  machine.Bind(guard, [this, &machine](pc::Registers& regs) {
    Run& run = *run_;
    pc::EndOfInterrupt(machine);
    machine.CallAsInterrupt(run.previousBreakHandler, regs);
    // Reads the port and clears only the speaker bits, so that the other settings held there stay
    // as they are.
    machine.Out(pc::SystemBoard::Port,
                static_cast<std::uint8_t>(machine.In(pc::SystemBoard::Port) & ~pc::SystemBoard::Speaker));
    pc::EndOfInterrupt(machine);
    run.runtime.Halt(BreakExitCode);
  });
  r.runtime.SetBreakVector(guard);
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
  // A recalled testing is in the archive already; appending it would store it twice.
  if (!r.reviewMode) r.archive.AppendTesting();
  screen.TextColor(Attention);
  // Keys struck before the question appears would otherwise answer it.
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
  // AH 0 sets the video mode; AL 6 is 640 x 200 in two colours.
  mode.ax = 0x0006;
  r.runtime.Machine().Interrupt(pc::vector::VideoService, mode);
  Use(graphics, PortraitColours);
  r.pictures.LoadPicture(-1);
  r.pictures.DrawPicture(0);
  graphics.SetWindow(0, 0, 639, 199);
  // The banners need the stored colours. The portrait table goes back in afterwards, because the
  // portraits and the inverted rating boxes depend on it.
  Use(graphics, StoredColours);
  graphics.PutPicture(TitleBanner1, banner_art::FirstX, banner_art::BottomY);
  graphics.PutPicture(TitleBanner2, banner_art::FirstX + banner_art::Width - banner_art::Overlap, banner_art::BottomY);
  Use(graphics, PortraitColours);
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
    // Empties the keyboard once the face is drawn, so that a key struck before it appeared cannot
    // rate it.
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
    // Testing 1 is record 0. When the lookup fails it has already shown its message, and the loop
    // asks again.
    r.enteredNumber -= 1;
    if (r.archive.LookupTesting(r.enteredNumber)) return;
  }
}

}  // namespace vizora
