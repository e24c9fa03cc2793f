#pragma once

#include <filesystem>

#include "pc/dos.h"
#include "pc/machine.h"

namespace pc {

// A whole PC: the machine with its BIOS and DOS, booted with its current
// directory in one host folder.
class Computer {
 public:
  Computer(MachineSettings settings, std::filesystem::path folder)
      : machine_(std::move(settings)), dos_(machine_, std::move(folder)) {
    Boot();
  }
  Computer(const Computer&) = delete;
  Computer& operator=(const Computer&) = delete;

  // Power on (and every reset): memory cleared, the BIOS data area as the BIOS
  // leaves it, video mode 3, DOS ready, no program resident.
  void Boot();

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  Dos& dos() { return dos_; }

 private:
  Machine machine_;
  Dos dos_;
};

}  // namespace pc
