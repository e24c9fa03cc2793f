#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/bios_data_area.h"
#include "pc/computer.h"
#include "pc/machine_events.h"
#include "support/temp_folder.h"

namespace testing_support {

// The host of a test's PC: types one queued byte at every halt, throwing
// InputExhausted when none is left, and keeps what programs print through DOS.
class TestHost : public pc::Host {
 public:
  void Add(std::initializer_list<std::uint8_t> codes) { codes_.insert(codes_.end(), codes); }
  void OnHalt(pc::Machine& machine) override {
    if (codes_.empty()) throw pc::InputExhausted{};
    machine.Type(codes_.front());
    codes_.pop_front();
  }
  void OnDosOutput(std::string_view text) override { printed += text; }

  std::string printed;

 private:
  std::deque<std::uint8_t> codes_;
};

// A booted PC whose current directory is a temporary folder.
struct PcFixture {
  explicit PcFixture(pc::Model model = pc::Model::Xt, std::string biosDate = "11/08/82",
                     std::uint8_t pcjrTypematicAnswer = 0x80)
      : computer(pc::MachineSettings{model, std::move(biosDate), pcjrTypematicAnswer}, folder.Path()),
        machine(computer.Machine()) {
    computer.SetHost(host);
  }

  std::uint8_t Bda(std::uint16_t offset) const { return machine.AddressSpace().Byte(pc::bda::At(offset)); }
  std::uint16_t BdaWord(std::uint16_t offset) const { return machine.AddressSpace().Word(pc::bda::At(offset)); }

  // The key words waiting in the BIOS buffer, oldest first, without taking them.
  std::vector<std::uint16_t> BufferedWords() const;

  // INT 16h function 00h.
  std::uint16_t ReadKey() {
    pc::Registers r;
    machine.Interrupt(0x16, r);
    return r.ax;
  }

  TempFolder folder;
  pc::Computer computer;
  pc::Machine& machine;
  TestHost host;
};

inline std::vector<std::uint16_t> PcFixture::BufferedWords() const {
  std::vector<std::uint16_t> words;
  const std::uint16_t start = BdaWord(pc::bda::BufferStart), end = BdaWord(pc::bda::BufferEnd);
  for (std::uint16_t p = BdaWord(pc::bda::BufferHead); p != BdaWord(pc::bda::BufferTail);) {
    words.push_back(BdaWord(p));
    p = static_cast<std::uint16_t>(p + 2);
    if (p == end) p = start;
  }
  return words;
}

}  // namespace testing_support
