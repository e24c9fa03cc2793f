/*
 * Checks the wording of a run's end: the note on what was stored, and the word that stands for an
 * exit status.
 */
#include "station/log/run_end.h"

#include <gtest/gtest.h>

namespace {

TEST(RunEnd, TheEndMessageSaysWhatWasStoredAndWhere) {
  // The count decides the grammar: {3} takes the singular, {3, 4} is joined by "and", and {3, 4,
  // 5} has a comma only between the first two. With nothing stored the path is left out. An early
  // end adds its clause after a semicolon, with or without stored testings.
  const struct {
    std::vector<std::int64_t> stored;
    bool loggedEarlyEnd;
    std::string note;
  } cases[] = {
      {{}, false, "No testing was stored"},
      {{}, true, "No testing was stored; the testing begun was logged as ended early"},
      {{3}, false, "Testing 3 is stored in /s/VIZORA.DAT"},
      {{3, 4}, false, "Testings 3 and 4 are stored in /s/VIZORA.DAT"},
      {{3, 4, 5}, true, "Testings 3, 4 and 5 are stored in /s/VIZORA.DAT; the testing begun was logged as ended early"},
  };
  for (const auto& c : cases) EXPECT_EQ(station::StoredNote(c.stored, c.loggedEarlyEnd, "/s/VIZORA.DAT"), c.note);
}

TEST(RunEnd, AStatusSaysHowTheRunEnded) {
  // The words for 0, 255 and 124 are also those the research log's tests expect in aborted lines.
  const std::pair<int, std::string_view> cases[] = {{0, "esc"},
                                                    {255, "ctrl-break"},
                                                    {130, "closed"},
                                                    {124, "script-ended"},
                                                    {126, "machine-fault"},
                                                    {106, "run-time-error"}};
  for (const auto& [status, how] : cases) EXPECT_EQ(station::HowTheRunEnded(status), how) << status;
}

}  // namespace
