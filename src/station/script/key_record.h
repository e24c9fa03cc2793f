#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine_host.h"
#include "station/script/key_script.h"

namespace station {

// The keys typed in a session, as the items of a key script that types them at
// the same moments: what was typed for one wait for a key is one item, what
// arrived while the program only looked at the keyboard is a bracketed group.
class KeyRecorder final : public pc::Host {
 public:
  void OnKeyTyped(std::uint8_t code) override { typed_.push_back(code); }
  // What was typed since the last call was typed at a wait.
  void EndWait() { Close(ScriptItem::Kind::Keys); }
  // What was typed since the last call arrived ahead, at a look at the keyboard.
  void EndLook() { Close(ScriptItem::Kind::Group); }
  const std::vector<ScriptItem>& Items() const { return items_; }

 private:
  void Close(ScriptItem::Kind kind);

  std::vector<std::uint8_t> typed_;
  std::vector<ScriptItem> items_;
};

// Key-script text that ParseKeyScript reads back as the same items: a key pressed
// and released as its name, keys held together as a chord, other bytes as down:,
// up: or scan: items; an item that needs more than one of those as one scan: item.
std::string KeyScriptText(const std::vector<ScriptItem>& items);

}  // namespace station
