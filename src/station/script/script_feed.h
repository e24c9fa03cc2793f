#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "station/script/key_script.h"

namespace station {

// Types a key script into the machine: an item at each wait for a key, a
// bracketed group at the next look at the keyboard, screenshots and participant
// codes when reached. When the script is used up and the program waits,
// InputExhausted.
class ScriptFeed : public pc::Host {
 public:
  using Given = std::function<void(const std::string&)>;
  ScriptFeed(std::vector<ScriptItem> items, Given screenshot, Given participant = {})
      : items_(std::move(items)), screenshot_(std::move(screenshot)), participant_(std::move(participant)) {}

  void OnHalt(pc::Machine& machine) override;
  void OnKeyboardLook(pc::Machine& machine) override;

 private:
  void Type(pc::Machine& machine, const ScriptItem& item);

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  Given screenshot_;
  Given participant_;  // none: the codes are dropped
};

}  // namespace station
