#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine_host.h"
#include "station/display/display.h"
#include "station/headless_text.h"
#include "station/log/testing_observer.h"
#include "station/script/key_record.h"
#include "station/script/key_trace.h"
#include "station/script/script_feed.h"

namespace station {

// The parts of a run the station's host calls; all but the display may be absent.
struct HostParts {
  Display& display;
  ScriptFeed* script = nullptr;         // the keys; without it the display gives them
  TestingObserver* testings = nullptr;  // for the research log
  KeyRecorder* recorder = nullptr;      // the session recorded as a key script
  KeyTrace* trace = nullptr;            // the key words stored, as they are stored
  HeadlessText* text = nullptr;         // with no screen, what programs print through DOS
};

// The station's side of the PC in one run, calling each part for what it takes.
// At every wait and every look for a key a stop signal that came ends the run
// (RunStopped); else the display shows the picture (the testings told that it is
// shown), then the key script types, else the user types on the display, and the
// record closes what was typed for that wait or look. The record hears every byte typed, the trace every key word
// stored, the testings the keys the programs take and what they do with their files, and a run with no screen the text
// that programs print through DOS.
class StationHost final : public pc::Host {
 public:
  explicit StationHost(HostParts parts) : parts_(parts) {}

  void OnHalt(pc::Machine& machine) override;
  void OnKeyboardLook(pc::Machine& machine) override;
  void OnKeyTyped(std::uint8_t code) override;
  void OnKeyWordStored(std::uint16_t word) override;
  void OnKeyStatus(bool waiting) override;
  void OnKeyWordRead(std::uint16_t word) override;
  bool FollowsFiles() const override { return parts_.testings != nullptr; }
  void OnFileEvent(const pc::FileEvent& event) override;
  void OnDosOutput(std::string_view text) override;

 private:
  void Present(const pc::Machine& machine);

  HostParts parts_;
};

}  // namespace station
