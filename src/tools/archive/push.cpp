/*
 * Sends an archive's testings in order, each with its log entry, and counts what became of them.
 * Records with a rating out of range are refused here without reaching the server, and the first
 * one that cannot be delivered ends the run. The totals are printed at the end whichever way the
 * loop stops.
 */
#include "tools/archive/push.h"

#include <cstdint>

#include "results/log_join.h"
#include "results/testing_key.h"
#include "results/testing_submission.h"

namespace tools {

namespace {

struct Counts {
  std::uint64_t fresh = 0, alreadyThere = 0, refused = 0, notSent = 0;
};

}  // namespace

bool PushTestings(results::ArchiveReader archive, const std::filesystem::path& logFile, const std::string& stationId,
                  TestingSender& sender, const results::LogWarning& warn, std::ostream& out) {
  Counts counts;
  results::LogJoin log(logFile, warn);
  vizora::AnswerRecord record;
  for (std::int64_t testing = 1; archive.Next(record); ++testing) {
    const results::LoggedTesting* logged = log.For(testing);
    if (!results::IsWellFormed(record)) {
      out << "testing " << testing << ": refused here: it is damaged (a rating outside 1..5)\n";
      ++counts.refused;
      continue;
    }
    // The key is made from the station id and the testing number alone, so a repeated push sends
    // the same one.
    const auto sent =
        sender.Send(results::SubmissionBody(results::TestingKey(stationId, testing), record, logged, stationId));
    if (sent.delivery == Delivery::New) ++counts.fresh;
    if (sent.delivery == Delivery::AlreadyThere) ++counts.alreadyThere;
    if (sent.delivery == Delivery::Refused) {
      out << "testing " << testing << ": refused: " << sent.reason << "\n";
      ++counts.refused;
    }
    if (sent.delivery == Delivery::NotSent) {
      // The server does not answer after the retries: the testings after this
      // one would each wait as long for nothing.
      const std::uint64_t left = archive.Testings() - static_cast<std::uint64_t>(testing);
      out << "testing " << testing << ": not sent: " << sent.reason;
      if (left != 0) out << "; the " << left << " after it are not tried";
      out << "\n";
      // With 10 testings and a failure at 4, left is 6 and 7 count as not sent.
      counts.notSent += 1 + left;
      break;
    }
  }
  log.Finish();
  out << counts.fresh << " new, " << counts.alreadyThere << " already there, " << counts.refused << " refused, "
      << counts.notSent << " not sent\n";
  // Testings already there count as success, so a repeated push can return true.
  return counts.refused == 0 && counts.notSent == 0;
}

}  // namespace tools
