/*
 * Boots in a fixed order: machine power-on, then BIOS, then DOS.
 */
#include "pc/computer.h"

#include "pc/bios/bios.h"

namespace pc {

void Computer::Boot() {
  machine_.PowerOn();
  InstallBios(machine_);
  dos_.Install();
}

}  // namespace pc
