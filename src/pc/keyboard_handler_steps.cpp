/*
 * Performs the closing port writes of a keyboard interrupt.
 */
#include "pc/keyboard_handler_steps.h"

#include "pc/devices/pic.h"
#include "pc/devices/system_board.h"

namespace pc {

void AcknowledgeXtKeyboard(Machine& machine) {
  const std::uint8_t board = machine.In(SystemBoard::Port);
  // The port's other bits are written back as read, so only the acknowledge bit pulses.
  machine.Out(SystemBoard::Port, static_cast<std::uint8_t>(board | SystemBoard::KeyboardAcknowledge));
  machine.Out(SystemBoard::Port, board);
}

void EndOfInterrupt(Machine& machine) { machine.Out(Pic::CommandPort, Pic::EndOfInterrupt); }

}  // namespace pc
