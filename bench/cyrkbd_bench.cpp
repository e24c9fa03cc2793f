// The driver's handler for one key press, make and break. Aim: far below a
// microsecond a key.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "cyrkbd/keyboard_handler.h"
#include "pc/bios/bios_data_area.h"
#include "pc/computer.h"

namespace {

// Times the make and break of one key through the handler on an emulated machine. The handler is
// bound to an address and vector 9 pointed at it before the loop starts, so that the typed scan
// codes can reach it as interrupts.
void KeyPress(benchmark::State& state, pc::Model model) {
  pc::Computer computer({model, "11/08/82", 0x80}, std::filesystem::temp_directory_path());
  pc::Machine& machine = computer.Machine();
  cyrkbd::KeyboardHandler handler(machine);
  machine.Bind({0x2000, 0x0103}, [&handler](pc::Registers&) { handler.KeyboardInterrupt(); });
  machine.SetVector(0x09, {0x2000, 0x0103});
  if (model == pc::Model::At) machine.AddressSpace().SetByte(pc::bda::At(0x97), 0x08);
  for (auto _ : state) {
    machine.Type(0x1E);
    // The break code is the make code with its top bit set: 0x1E + 0x80 = 0x9E.
    machine.Type(0x9E);
    machine.Sti();
    // Head equal to tail means an empty buffer, so keys cannot pile up across iterations.
    machine.AddressSpace().SetWord(pc::bda::At(pc::bda::BufferHead),
                                   machine.AddressSpace().Word(pc::bda::At(pc::bda::BufferTail)));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_KeyPressXt(benchmark::State& state) { KeyPress(state, pc::Model::Xt); }
void BM_KeyPressAt(benchmark::State& state) { KeyPress(state, pc::Model::At); }

BENCHMARK(BM_KeyPressXt);
BENCHMARK(BM_KeyPressAt);

}  // namespace
