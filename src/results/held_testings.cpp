/*
 * Hands out records through a cursor that only moves forward, while log lines are looked up by
 * number, whatever the cursor's place; a returned line points into the caller's own testings,
 * which must outlive this object.
 */
#include "results/held_testings.h"

namespace results {

bool HeldTestings::NextRecord(vizora::AnswerRecord& record) {
  if (next_ == testings_.size()) return false;
  record = testings_[next_++].record;
  return true;
}

const LoggedTesting* HeldTestings::LoggedLine(std::int64_t testing) {
  if (testing < 1 || static_cast<std::size_t>(testing) > testings_.size()) return nullptr;
  const auto& logged = testings_[static_cast<std::size_t>(testing - 1)].logged;
  return logged ? &*logged : nullptr;
}

void HeldTestings::EachAborted(const std::function<void(const LoggedAborted&)>& take) {
  for (const LoggedAborted& aborted : aborted_) take(aborted);
}

}  // namespace results
