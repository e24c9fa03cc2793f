#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cyrkbd/keyboard_handler.h"
#include "pc/devices/at_keyboard.h"
#include "support/pc_fixture.h"

namespace testing_support {

// A booted PC with the driver's handler on vector 09h (and the AT marker on
// model FCh, as installation sets it).
struct DriverFixture : PcFixture {
  static constexpr pc::FarPtr HandlerAddress{0x2000, 0x0103};

  explicit DriverFixture(pc::Model model = pc::Model::Xt, std::string date = "11/08/82")
      : PcFixture(model, std::move(date)), handler(machine) {
    machine.Bind(HandlerAddress, [this](pc::Registers&) { handler.KeyboardInterrupt(); });
    machine.SetVector(0x09, HandlerAddress);
    if (model == pc::Model::At) machine.AddressSpace().SetByte(pc::bda::At(0x97), 0x08);
  }

  // Types the bytes and lets the handler take each of them.
  std::vector<std::uint16_t> Type(std::initializer_list<std::uint8_t> codes) {
    for (std::uint8_t code : codes) machine.Type(code);
    machine.Sti();
    return BufferedWords();
  }

  cyrkbd::KeyboardHandler handler;
};

}  // namespace testing_support
