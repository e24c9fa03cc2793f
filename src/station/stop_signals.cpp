#include "station/stop_signals.h"

#include <csignal>

namespace station {

namespace {

// A signal handler can reach nothing but a flag of static storage.
volatile std::sig_atomic_t CaughtSignal = 0;

void NoteStopSignal(int signal) { CaughtSignal = signal; }

}  // namespace

void CatchStopSignals() {
  CaughtSignal = 0;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // A write blocked on a pipe goes on after the note; the loop ends the run at its next wait.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() { return CaughtSignal; }

std::string_view StopSignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace station
