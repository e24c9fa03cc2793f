#pragma once

#include <filesystem>

#include "pc/dos/dos.h"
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

  // The host's side of this PC, set once before the programs run (a test may set
  // another); with none a halt is a fault.
  void SetHost(pc::Host& host) {
    machine_.SetHost(&host);
    dos_.Files().SetHost(&host);
  }

  pc::Machine& Machine() { return machine_; }
  const pc::Machine& Machine() const { return machine_; }
  pc::Dos& Dos() { return dos_; }

 private:
  pc::Machine machine_;
  pc::Dos dos_;
};

}  // namespace pc
