// Frame rendering and BIOS character output: a frame should take well under a millisecond.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "pc/computer.h"

namespace {

// Measures the emulated display in two ways: whole frames turned into RGBA from filled video
// memory, and single characters written through interrupt 0x10. Both set the video mode through
// that interrupt before the timed loop.
pc::Computer MakeComputer() { return pc::Computer({}, std::filesystem::temp_directory_path()); }

// The factor 37 is odd, so any 256 consecutive addresses get 256 different byte values.
void Fill(pc::Memory& memory) {
  for (std::uint16_t i = 0; i < 0x4000; ++i) memory.SetByte({0xB800, i}, static_cast<std::uint8_t>(i * 37U));
}

void RenderFrame(benchmark::State& state, std::uint8_t mode) {
  auto computer = MakeComputer();
  pc::Registers r;
  r.ax = mode;
  computer.Machine().Interrupt(0x10, r);
  Fill(computer.Machine().AddressSpace());
  std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
  // The span's size is fixed at compile time, so the vector must hold exactly Pixels * 4 bytes.
  const std::span<std::uint8_t, pc::Cga::Pixels * 4> frame(rgba.data(), rgba.size());
  for (auto _ : state) {
    computer.Machine().Video().RenderRgba(computer.Machine().AddressSpace(), frame);
    benchmark::DoNotOptimize(rgba.data());
  }
}

void BM_RenderGraphicsFrame(benchmark::State& state) { RenderFrame(state, 6); }
void BM_RenderTextFrame(benchmark::State& state) { RenderFrame(state, 3); }

void BM_GraphicsTeletypeCharacter(benchmark::State& state) {
  auto computer = MakeComputer();
  pc::Registers r;
  r.ax = 6;
  computer.Machine().Interrupt(0x10, r);
  std::uint8_t code = 0x20;
  for (auto _ : state) {
    // AH = 0x0E selects teletype output and AL holds the character: 0x41 gives 0x0E41.
    r.ax = static_cast<std::uint16_t>(0x0E00U | code);
    r.bx = 1;
    computer.Machine().Interrupt(0x10, r);
    // Stays within 0x20 to 0x7E, so no control code is sent.
    code = code == 0x7E ? 0x20 : static_cast<std::uint8_t>(code + 1);
  }
}

BENCHMARK(BM_RenderGraphicsFrame);
BENCHMARK(BM_RenderTextFrame);
BENCHMARK(BM_GraphicsTeletypeCharacter);

}  // namespace
