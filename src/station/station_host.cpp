/*
 * Passes the PC's callbacks on to the parts of the run, skipping a part whose pointer is null.
 * OnHalt and OnKeyboardLook share one order, stop signal, picture, keys, record, and differ in
 * that the display waits for input in the first and only polls in the second. The parts are
 * borrowed, so they must outlive the host.
 */
#include "station/station_host.h"

#include "station/stop_signals.h"

namespace station {

namespace {

// StopSignal only reads the note, so once a signal has come every later wait or look throws again.
void StopWhenSignalled() {
  if (const int signal = StopSignal(); signal != 0) throw RunStopped{signal};
}

}  // namespace

void StationHost::Present(const pc::Machine& machine) {
  parts_.display.Present(machine);
  if (parts_.testings != nullptr) parts_.testings->OnFramePresented();
}

void StationHost::OnHalt(pc::Machine& machine) {
  StopWhenSignalled();
  Present(machine);
  if (parts_.script != nullptr) parts_.script->OnHalt(machine);
  else parts_.display.WaitForInput(machine);
  // Reached only when the keys' source returns; an exception from it leaves this wait unclosed in
  // the record.
  if (parts_.recorder != nullptr) parts_.recorder->EndWait();
}

void StationHost::OnKeyboardLook(pc::Machine& machine) {
  StopWhenSignalled();
  Present(machine);
  if (parts_.script != nullptr) parts_.script->OnKeyboardLook(machine);
  else parts_.display.PollInput(machine);
  if (parts_.recorder != nullptr) parts_.recorder->EndLook();
}

void StationHost::OnKeyTyped(std::uint8_t code) {
  if (parts_.recorder != nullptr) parts_.recorder->OnKeyTyped(code);
}

void StationHost::OnKeyWordStored(std::uint16_t word) {
  if (parts_.trace != nullptr) parts_.trace->OnKeyWordStored(word);
}

void StationHost::OnKeyStatus(bool waiting) {
  if (parts_.testings != nullptr) parts_.testings->OnKeyStatus(waiting);
}

void StationHost::OnKeyWordRead(std::uint16_t word) {
  if (parts_.testings != nullptr) parts_.testings->OnKeyWordRead(word);
}

void StationHost::OnFileEvent(const pc::FileEvent& event) {
  if (parts_.testings != nullptr) parts_.testings->OnFileEvent(event);
}

void StationHost::OnDosOutput(std::string_view text) {
  if (parts_.text != nullptr) parts_.text->OnDosOutput(text);
}

}  // namespace station
