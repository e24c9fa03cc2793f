// Presenting a frame: the window's frame preparation (the picture rendered and
// compared with the last one, without the host's own drawing) and the terminal's
// text and graphics output. Aim: well under a millisecond for the window.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "pc/computer.h"
#include "pc/devices/cga.h"
#include "station/display/terminal_screen.h"

namespace {

void FillScreen(pc::Machine& machine, std::uint8_t mode, unsigned salt) {
  pc::Registers r;
  r.ax = mode;
  machine.Interrupt(0x10, r);
  for (std::uint16_t i = 0; i < 0x4000; ++i)
    machine.AddressSpace().SetByte({0xB800, i}, static_cast<std::uint8_t>(i * salt));
}

void BM_WindowFramePreparation(benchmark::State& state) {
  pc::Computer computer({}, std::filesystem::temp_directory_path());
  FillScreen(computer.Machine(), 6, 37);
  std::vector<std::uint8_t> last(pc::Cga::Pixels * 4), next(pc::Cga::Pixels * 4);
  for (auto _ : state) {
    computer.Machine().Video().RenderRgba(computer.Machine().AddressSpace(),
                                          std::span<std::uint8_t, pc::Cga::Pixels * 4>(next.data(), next.size()));
    if (next != last) last.swap(next);
    benchmark::DoNotOptimize(last.data());
  }
}

void BM_TerminalTextFrame(benchmark::State& state) {
  pc::Computer computer({}, std::filesystem::temp_directory_path());
  station::TerminalTextScreen screen;
  unsigned salt = 1;
  for (auto _ : state) {
    FillScreen(computer.Machine(), 3, salt += 2);  // every cell changes
    benchmark::DoNotOptimize(screen.Update(computer.Machine().AddressSpace(), 0, 0));
  }
}

BENCHMARK(BM_WindowFramePreparation);
BENCHMARK(BM_TerminalTextFrame);

}  // namespace
