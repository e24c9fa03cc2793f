#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "pc/dos/dos_files.h"
#include "pc/dos/program.h"
#include "pc/machine.h"

namespace pc {

// DOS as INT 21h and INT 20h: files of the current directory, interrupt vectors,
// "$"-terminated output, program end and end-and-stay-resident, and the loader
// that runs programs in memory blocks of their own.
class Dos {
 public:
  static constexpr std::uint16_t FirstProgramSegment = 0x0800;
  static constexpr std::uint16_t MemoryTop = 0xA000;  // 640 KiB
  static constexpr std::uint16_t PspParagraphs = 0x10;

  struct MemoryBlock {
    std::uint16_t segment;  // the program segment prefix
    std::uint16_t paragraphs;
  };

  Dos(Machine& machine, std::filesystem::path folder);

  // Binds the services and forgets every program: called at each boot.
  void Install();

  // Runs a program to its end and gives its return code. A program that stays
  // resident keeps its block and lives on; any other is gone afterwards.
  std::uint8_t Run(std::unique_ptr<Program> program);

  DosFiles& Files() { return files_; }
  const std::vector<MemoryBlock>& ResidentBlocks() const { return residentBlocks_; }
  std::uint16_t FirstFreeSegment() const { return firstFree_; }

 private:
  void Service(Registers& r);
  void PrintString(Registers& r);
  std::uint32_t BufferAddress(const Registers& r) const;
  std::string ReadName(const Registers& r) const;
  template <typename T>
  void Answer(Registers& r, const DosResult<T>& result);

  Machine& machine_;
  DosFiles files_;
  std::vector<std::unique_ptr<Program>> residents_;
  std::vector<MemoryBlock> residentBlocks_;
  std::uint16_t firstFree_ = FirstProgramSegment;
  bool running_ = false;
};

}  // namespace pc
