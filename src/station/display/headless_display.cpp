/*
 * Ends the run by throwing InputExhausted once input is waited for.
 */
#include "station/display/headless_display.h"

#include "pc/machine_events.h"

namespace station {

void HeadlessDisplay::WaitForInput(pc::Machine&) { throw pc::InputExhausted{}; }

}  // namespace station
