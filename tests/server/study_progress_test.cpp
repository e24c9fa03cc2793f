/*
 * Checks how ProgressOf adds up stored testings and run events into totals, into rows by day and
 * into rows by participant, both in ascending order.
 */
#include "server/study_progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using server::RunState;
using ::testing::ElementsAre;
using ::testing::FieldsAre;

TEST(StudyProgress, CountsTestingsAndRunsByDayAndByParticipant) {
  // The first two times lie a millisecond apart on either side of midnight and must count for
  // different days. Number 3 is missing, so the total of 4 is the count of testings and not the
  // highest number, 5.
  const std::vector<server::StoredTesting> testings = {
      {1, "P2", "", std::nullopt, "2026-03-01T23:59:59.999Z"},
      {2, "P1", "", std::nullopt, "2026-03-02T00:00:00.000Z"},
      {4, "P2", "", std::nullopt, "2026-03-02T10:00:00.000Z"},
      {5, "", "", std::nullopt, "2026-03-02T11:00:00.000Z"},
  };
  // Run k1 counts as started and as aborted: an abort does not take back its start. Hence 2
  // started and 1 aborted from three events.
  const std::vector<server::RunEventRecord> events = {
      {"l", "k1", RunState::Started, "2026-02-28T09:00:00.000Z", "P3"},
      {"l", "k1", RunState::Aborted, "2026-02-28T09:05:00.000Z", "P3"},
      {"l", "k2", RunState::Started, "2026-03-02T09:00:00.000Z", "P2"},
  };
  const auto progress = server::ProgressOf(testings, events);
  EXPECT_EQ(progress.stored, 4);
  EXPECT_EQ(progress.started, 2);
  EXPECT_EQ(progress.aborted, 1);
  // Each day and each participant as stored, started and aborted.
  EXPECT_THAT(progress.byDay, ElementsAre(FieldsAre("2026-02-28", 0, 1, 1), FieldsAre("2026-03-01", 1, 0, 0),
                                          FieldsAre("2026-03-02", 3, 1, 0)));
  // A participant whose only run ended early is counted too.
  EXPECT_THAT(progress.byParticipant, ElementsAre(FieldsAre("", 1, 0, 0), FieldsAre("P1", 1, 0, 0),
                                                  FieldsAre("P2", 2, 1, 0), FieldsAre("P3", 0, 1, 1)));
}

}  // namespace
