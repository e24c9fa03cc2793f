#include "server/study_progress.h"

#include <gtest/gtest.h>

namespace {

using server::RunState;

TEST(StudyProgress, CountsTestingsAndRunsByDayAndByParticipant) {
  const std::vector<server::StoredTesting> testings = {
      {1, "P2", "", std::nullopt, "2026-03-01T23:59:59.999Z"},
      {2, "P1", "", std::nullopt, "2026-03-02T00:00:00.000Z"},
      {4, "P2", "", std::nullopt, "2026-03-02T10:00:00.000Z"},
      {5, "", "", std::nullopt, "2026-03-02T11:00:00.000Z"},
  };
  const std::vector<server::RunEventRecord> events = {
      {"l", "k1", RunState::Started, "2026-02-28T09:00:00.000Z", "P3"},
      {"l", "k1", RunState::Aborted, "2026-02-28T09:05:00.000Z", "P3"},
      {"l", "k2", RunState::Started, "2026-03-02T09:00:00.000Z", "P2"},
  };
  const auto progress = server::ProgressOf(testings, events);
  EXPECT_EQ(progress.stored, 4);
  EXPECT_EQ(progress.started, 2);
  EXPECT_EQ(progress.aborted, 1);
  ASSERT_EQ(progress.byDay.size(), 3U);
  EXPECT_EQ(progress.byDay[0].day, "2026-02-28");
  EXPECT_EQ(progress.byDay[0].aborted, 1);
  EXPECT_EQ(progress.byDay[1].stored, 1);
  EXPECT_EQ(progress.byDay[2].day, "2026-03-02");
  EXPECT_EQ(progress.byDay[2].stored, 3);
  EXPECT_EQ(progress.byDay[2].started, 1);
  // A participant whose only run ended early is counted too.
  ASSERT_EQ(progress.byParticipant.size(), 4U);
  EXPECT_EQ(progress.byParticipant[0].participant, "");
  EXPECT_EQ(progress.byParticipant[2].participant, "P2");
  EXPECT_EQ(progress.byParticipant[2].stored, 2);
  EXPECT_EQ(progress.byParticipant[2].started, 1);
  EXPECT_EQ(progress.byParticipant[3].participant, "P3");
  EXPECT_EQ(progress.byParticipant[3].stored, 0);
  EXPECT_EQ(progress.byParticipant[3].started, 1);
  EXPECT_EQ(progress.byParticipant[3].aborted, 1);
}

}  // namespace
