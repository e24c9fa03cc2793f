/*
 * Answers INT 16h from the key words that the keyboard interrupt leaves in the BIOS data area.
 * Reading a key waits until head and tail differ, takes the word at the head and moves the head
 * on; asking for the status only looks. Both tell the host, when there is one, what the program
 * learned.
 */
#include "pc/bios/keyboard_service.h"

#include "pc/bios/bios.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/rom.h"
#include "pc/vectors.h"

namespace pc {

namespace {

class KeyboardService {
 public:
  explicit KeyboardService(Machine& machine) : machine_(machine), memory_(machine.AddressSpace()) {}

  void Handle(Registers& r) {
    // INT clears the interrupt flag; without this no key could arrive while the service runs.
    machine_.Sti();
    switch (r.ah()) {
      case keyboard_function::ReadKey: r.ax = ReadKeyWord(); break;
      case keyboard_function::KeyStatus: {
        machine_.LookAtKeyboard();
        machine_.Sti();  // keys typed ahead reach the buffer here
        const bool waiting = Head() != Tail();
        r.set_zero(!waiting);
        // AX changes only when a key waits, and the head stays, so the same word can still be
        // read.
        if (waiting) r.ax = memory_.Word(bda::At(Head()));
        if (Host* host = machine_.Host()) host->OnKeyStatus(waiting);
        break;
      }
      case keyboard_function::ShiftStatus: r.set_al(memory_.Byte(bda::At(bda::ShiftFlags))); break;
      case keyboard_function::Typematic:
        if (machine_.Settings().model == Model::PcJr) r.set_al(machine_.Settings().pcjrTypematicAnswer);
        break;
      default: break;
    }
  }

 private:
  std::uint16_t Head() const { return memory_.Word(bda::At(bda::BufferHead)); }
  std::uint16_t Tail() const { return memory_.Word(bda::At(bda::BufferTail)); }

  std::uint16_t ReadKeyWord() {
    machine_.LookAtKeyboard();
    for (;;) {
      // Interrupts must be on before the halt, since a key's interrupt is what ends the wait. The
      // buffer is looked at again after each wake, as another interrupt may have ended the halt.
      machine_.Sti();
      if (Head() != Tail()) break;
      machine_.Halt();
    }
    const std::uint16_t word = memory_.Word(bda::At(Head()));
    memory_.SetWord(bda::At(bda::BufferHead), NextBufferOffset(memory_, Head()));
    if (Host* host = machine_.Host()) host->OnKeyWordRead(word);
    return word;
  }

  Machine& machine_;
  Memory& memory_;
};

}  // namespace

void InstallKeyboardService(Machine& machine) {
  machine.Bind(rom::KeyboardServiceEntry, [&machine](Registers& r) { KeyboardService{machine}.Handle(r); });
  machine.SetVector(vector::KeyboardService, rom::KeyboardServiceEntry);
}

}  // namespace pc
