#pragma once

#include <string_view>

namespace station {

// The signals that stop a run from outside the PC: Ctrl-C at a shell (SIGINT), a
// kill (SIGTERM), the terminal gone (SIGHUP). Their handler only notes the signal;
// the station's loop looks at the note at each wait and look for a key, and the
// waits of the displays end when it is there.
void CatchStopSignals();

// The stop signal that came, 0 while none did.
int StopSignal();

// The exit status a shell gives a process a signal stopped: 128 and its number.
inline int StatusOfStopSignal(int signal) { return 128 + signal; }

// The signal's name as a shell says it: SIGINT, SIGTERM or SIGHUP.
std::string_view StopSignalName(int signal);

// Leaves the PC's frames behind when a stop signal came, as the machine's own
// PowerOff does; caught where the station runs the programs.
struct RunStopped {
  int signal;
};

}  // namespace station
