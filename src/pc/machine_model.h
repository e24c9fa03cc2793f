#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The model byte at F000:FFFE names the machine.
enum class Model : std::uint8_t { Pc = 0xFF, Xt = 0xFE, PcJr = 0xFD, At = 0xFC };

std::optional<Model> ModelFromName(std::string_view name);
// "xt" for Model::Xt: the name --machine takes.
std::string_view ModelName(Model model);

struct MachineSettings {
  Model model = Model::Xt;
  std::string biosDate = "11/08/82";        // "MM/DD/YY"; year 81 is the first BIOS
  std::uint8_t pcjrTypematicAnswer = 0x80;  // AL returned by keyboard service 05h on the PCjr

  bool IsAtClass() const { return model == Model::At; }
};

// True for a valid "MM/DD/YY" date.
bool IsBiosDate(std::string_view text);

}  // namespace pc
