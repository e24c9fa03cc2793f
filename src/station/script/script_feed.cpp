/*
 * Plays a script's items in order through next_, which waits and looks at the keyboard share and
 * which only moves forward.
 */
#include "station/script/script_feed.h"

#include "pc/machine_events.h"

namespace station {

void ScriptFeed::Type(pc::Machine& machine, const ScriptItem& item) {
  for (std::uint8_t code : item.bytes) machine.Type(code);
}

void ScriptFeed::OnHalt(pc::Machine& machine) {
  // Screenshots and codes type nothing, so one wait handles them until it reaches an item with
  // bytes.
  for (; next_ < items_.size() && items_[next_].kind != ScriptItem::Kind::Keys &&
         items_[next_].kind != ScriptItem::Kind::Group;
       ++next_) {
    const ScriptItem& item = items_[next_];
    if (item.kind == ScriptItem::Kind::Screen) screenshot_(item.text);
    else if (participant_) participant_(item.text);
  }
  if (next_ == items_.size()) throw pc::InputExhausted{};
  Type(machine, items_[next_++]);
}

void ScriptFeed::OnKeyboardLook(pc::Machine& machine) {
  if (next_ < items_.size() && items_[next_].kind == ScriptItem::Kind::Group) Type(machine, items_[next_++]);
}

}  // namespace station
