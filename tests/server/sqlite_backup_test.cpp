/*
 * Backs up a SQLite database while another thread keeps storing testings in it, then opens the
 * copy and checks its rows. The thread publishes the number of the last testing stored, and the
 * main thread reads it just before and just after the backup. The first reading is the least the
 * copy must hold; the second proves that writing went on meanwhile.
 */
#include "server/sqlite_backup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "server/sent_testing.h"
#include "server/sqlite_store.h"
#include "server/token.h"
#include "support/temp_folder.h"

namespace {

using testing_support::KeyOf;
using testing_support::SentRatings;

// Testing n has participant "Pn", so the row at index 4 must be number 5 and "P5"; a gap or a swap
// breaks the match.
std::string Participant(std::size_t n) {
  char code[24];
  std::snprintf(code, sizeof code, "P%zu", n);
  return code;
}

// The copy is of one moment while a participant's testings go on arriving: each
// acknowledged before it began is in it, numbered as the study numbers them.
TEST(SqliteBackup, HoldsEveryTestingAcknowledgedBeforeItBeganWhileTestingsArrive) {
  testing_support::TempFolder folder;
  const auto database = folder.Path() / "studies.db";
  const auto store = server::OpenSqliteStore(database);
  const auto study = store->CreateStudy({"pilot", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
  const std::string token = server::NewToken();
  store->AddLink(study, server::LinkKind::Open, token);

  std::atomic<int> acknowledged = 0;
  std::atomic<bool> stop = false;
  std::thread participant([&] {
    for (int n = 1; !stop; ++n) {
      store->StoreTesting(token,
                          {KeyOf(n), Participant(static_cast<std::size_t>(n)), SentRatings, std::nullopt, "web"});
      // Set only after StoreTesting returns, so the count never runs ahead of what is stored.
      acknowledged = n;
    }
  });
  while (acknowledged < 20) std::this_thread::yield();
  const int before = acknowledged;
  const std::string problem = server::BackUpSqlite(database, folder.Path() / "backup.db", false);
  const int after = acknowledged;
  // The thread is stopped and joined before the first ASSERT: a failed one returns at once, and
  // destroying a thread still joinable would end the whole test program.
  stop = true;
  participant.join();
  ASSERT_EQ(problem, "");
  EXPECT_GT(after, before) << "no testing arrived during the copy";

  const auto copy = server::OpenSqliteStore(folder.Path() / "backup.db");
  const auto testings = copy->Testings(study);
  // At least, not exactly: testings that arrived after the first reading may be in the copy too.
  ASSERT_GE(testings.size(), static_cast<std::size_t>(before));
  for (std::size_t i = 0; i < testings.size(); ++i) {
    EXPECT_EQ(testings[i].number, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(testings[i].participant, Participant(i + 1));
    EXPECT_EQ(testings[i].ratings, SentRatings);
  }
}

}  // namespace
