/*
 * Checks on each listed backend that a store numbers testings, recognises a key sent again,
 * enforces the limits of links and keeps studies across a restart. A test makes a study, then a
 * link to it, and stores testings through the link, because a testing reaches its study by the
 * link's text alone. The store answers with an outcome, a result and a number, which the tests
 * compare with what Testings() lists afterwards. Tests of restarts and of several servers open
 * further stores on the same database: what they share lives there, not in the store objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/sent_testing.h"
#include "server/store_fixture.h"

namespace {

using server::LinkKind;
using server::LinkState;
using server::Submission;
using testing_support::KeyOf;
using testing_support::StoreTest;
using testing_support::Testing;

// Each TYPED_TEST is compiled and run once for each type in the list. The fixture is therefore a
// template base, and its members are reached through this->, without which the names would not be
// looked up in it.
TYPED_TEST_SUITE(StoreTest, testing_support::StoreBackends);

TYPED_TEST(StoreTest, NumbersAStudysTestingsFromOneAndStoresEachKeyOnce) {
  const auto study = this->NewStudy();
  const auto other = this->NewStudy("other");
  const auto link = this->NewLink(study, LinkKind::Open);
  const auto otherLink = this->NewLink(other, LinkKind::Open);
  auto& store = this->Store();

  // The log line claims testing 7, yet the store gives this testing the number 2 and keeps the
  // line unchanged: numbers come from the store and are not read out of the log.
  auto withLog = Testing(KeyOf(2), "P2");
  withLog.logLine = R"({"kind":"testing","testing":7})";
  EXPECT_EQ(store.StoreTesting(link, Testing(KeyOf(1))).testing, 1);
  const auto second = store.StoreTesting(link, withLog);
  EXPECT_EQ(second.result, Submission::Stored);
  EXPECT_EQ(second.testing, 2);
  // The key alone decides that this is a repeat. The different participant does not overwrite the
  // first one, so the list below still shows "P1" for number 1.
  const auto again = store.StoreTesting(link, Testing(KeyOf(1), "someone else"));
  EXPECT_EQ(again.result, Submission::AlreadyStored);
  EXPECT_EQ(again.testing, 1);
  // Another study numbers its own, and a key is a key within its study.
  EXPECT_EQ(store.StoreTesting(otherLink, Testing(KeyOf(1))).result, Submission::Stored);
  // This sends the same testing to the other study a second time, so the 1 is the number of the
  // stored one, told again rather than newly given.
  EXPECT_EQ(store.StoreTesting(otherLink, Testing(KeyOf(1))).testing, 1);

  const auto testings = store.Testings(study);
  // An ASSERT, because the lines below index the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(testings.size(), 2U);
  EXPECT_EQ(testings[0].number, 1);
  EXPECT_EQ(testings[0].participant, "P1");
  EXPECT_EQ(testings[0].ratings, std::string(48, '3'));
  EXPECT_FALSE(testings[0].logLine.has_value());
  EXPECT_EQ(testings[1].number, 2);
  EXPECT_EQ(testings[1].participant, "P2");
  EXPECT_EQ(testings[1].logLine, withLog.logLine);
}

// A page resending a testing stored before the study closed is told its number.
TYPED_TEST(StoreTest, AClosedStudyTakesNoNewTestingButKnowsItsStoredOnes) {
  const auto study = this->NewStudy();
  const auto other = this->NewStudy("other");
  const auto link = this->NewLink(study, LinkKind::Open);
  const auto otherLink = this->NewLink(other, LinkKind::Open);
  auto& store = this->Store();
  EXPECT_EQ(store.StoreTesting(link, Testing(KeyOf(1))).result, Submission::Stored);
  EXPECT_FALSE(store.FindLink(link)->closed);

  // CloseStudy tells whether there was such a study. The second call uses a number that belongs to
  // neither study here; it must answer false and leave the other study open.
  EXPECT_TRUE(store.CloseStudy(study));
  EXPECT_FALSE(store.CloseStudy(other + 100));
  // Read through a second store, so the closing must have reached the database and not just the
  // object that made it.
  EXPECT_TRUE(this->Reopen()->FindLink(link)->closed);
  EXPECT_FALSE(store.FindLink(otherLink)->closed);
  // A LinkedTesting holds pointers to its link and its testing. Both are kept in named arrays
  // here, since temporaries would be gone before StoreTestings reads them.
  const std::string links[] = {link, link, otherLink};
  const server::NewTesting testings[] = {Testing(KeyOf(2)), Testing(KeyOf(1)), Testing(KeyOf(2))};
  const server::LinkedTesting batch[] = {
      {&links[0], &testings[0]}, {&links[1], &testings[1]}, {&links[2], &testings[2]}};
  // One batch mixes a closed and an open study: key 2 is new to the closed one and refused, key 1
  // was stored there before and gets its number 1 again, and key 2 is accepted by the other study.
  // A refusal must not stop the testings after it.
  const auto outcomes = store.StoreTestings(batch);
  EXPECT_EQ(outcomes[0].result, Submission::StudyClosed);
  EXPECT_EQ(outcomes[1].result, Submission::AlreadyStored);
  EXPECT_EQ(outcomes[1].testing, 1);
  EXPECT_EQ(outcomes[2].result, Submission::Stored);
  EXPECT_EQ(store.Testings(study).size(), 1U);
}

// The link goes from Unused to Started with the run event and to Stored with the testing, each
// state read back through FindLink.
TYPED_TEST(StoreTest, APersonalLinkTakesOneTestingAndTellsItsState) {
  const auto study = this->NewStudy();
  const auto link = this->NewLink(study, LinkKind::Personal);
  auto& store = this->Store();
  EXPECT_EQ(store.FindLink(link)->state, LinkState::Unused);
  EXPECT_TRUE(store.RecordRunEvent(link, KeyOf(1), server::RunState::Started, ""));
  EXPECT_EQ(store.FindLink(link)->state, LinkState::Started);

  EXPECT_EQ(store.StoreTesting(link, Testing(KeyOf(1))).result, Submission::Stored);
  EXPECT_EQ(store.FindLink(link)->state, LinkState::Stored);
  // The order of the store's checks shows here: a known key is recognised before the link is found
  // taken. Otherwise a page that resends after a lost answer would be told LinkTaken for its own
  // testing.
  EXPECT_EQ(store.StoreTesting(link, Testing(KeyOf(1))).result, Submission::AlreadyStored);
  EXPECT_EQ(store.StoreTesting(link, Testing(KeyOf(2))).result, Submission::LinkTaken);
  EXPECT_EQ(store.Testings(study).size(), 1U);
  // The refused testing took no number: the next one stored is 2.
  EXPECT_EQ(store.StoreTesting(this->NewLink(study, LinkKind::Open), Testing(KeyOf(3))).testing, 2);
}

TYPED_TEST(StoreTest, AnUnknownLinkOrStudyTakesNothing) {
  // No study is made in this test, so 42 names none. Lookups answer with an empty optional and
  // changes with false, while Testings gives an empty list, which does not tell an unknown study
  // from one without testings.
  auto& store = this->Store();
  EXPECT_FALSE(store.FindLink("nowhere").has_value());
  EXPECT_EQ(store.StoreTesting("nowhere", Testing(KeyOf(1))).result, Submission::UnknownLink);
  EXPECT_FALSE(store.RecordRunEvent("nowhere", KeyOf(1), server::RunState::Aborted, ""));
  EXPECT_FALSE(store.AddLink(42, LinkKind::Open, "link"));
  EXPECT_FALSE(store.StudyData(42).has_value());
  EXPECT_FALSE(store.OpenLink(42).has_value());
  EXPECT_TRUE(store.Testings(42).empty());
}

TYPED_TEST(StoreTest, KeepsAStudyAsItWasMadeAcrossARestart) {
  // The length is passed because the bytes include a zero: P, I, C, 0, FF and 80 make 6. Without
  // it the string would end after "PIC", and the test would miss a backend that cuts data at a
  // zero byte or treats it as text.
  std::string pictures("PIC\0\xFF\x80", 6);
  const auto study = this->Store().CreateStudy({"Пилот",
                                                "ru",
                                                {pictures, std::string("\x8F\x0D\x0A", 3)},
                                                "I agree to …",
                                                std::nullopt,
                                                "https://example.org/done"});
  const auto link = this->NewLink(study, LinkKind::Open);
  this->Store().StoreTesting(link, Testing(KeyOf(1)));
  // The first store is let go before the next is opened, so what follows can come from the
  // database alone.
  this->store_.reset();

  const auto store = this->Reopen();
  const auto data = store->StudyData(study);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->pictures, pictures);
  EXPECT_EQ(data->texts, std::string("\x8F\x0D\x0A", 3));
  EXPECT_EQ(store->OpenLink(study), link);
  const auto facts = store->FindLink(link);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->kind, LinkKind::Open);
  EXPECT_EQ(facts->study, study);
  EXPECT_EQ(facts->studyName, "Пилот");
  EXPECT_EQ(facts->lang, "ru");
  EXPECT_EQ(facts->consent, "I agree to …");
  // An absent text must come back absent and not as an empty one; the closing text was given as
  // nullopt above.
  EXPECT_FALSE(facts->closing.has_value());
  EXPECT_EQ(facts->completionUrl, "https://example.org/done");
  // An open link has no state even though a testing was stored through it; the states belong to
  // personal links.
  EXPECT_FALSE(facts->state.has_value());
  // Numbering goes on after the restart: the first store gave 1, so this one gives 2.
  EXPECT_EQ(store->StoreTesting(link, Testing(KeyOf(2))).testing, 2);
}

// Servers started at once on a new database: each finds the schema made once.
TYPED_TEST(StoreTest, MakesTheSchemaOnceForServersStartingAtOnce) {
  // A database of this test's own, on which no store has been opened yet, so the four threads
  // really compete to make the schema.
  const TypeParam fresh;
  std::vector<std::unique_ptr<server::Store>> stores(4);
  std::vector<std::thread> starting;
  // Each thread writes its own element of a vector that does not grow, so no lock is needed. The
  // captured reference stands for the element and stays valid after the loop step that started the
  // thread.
  for (auto& store : stores) starting.emplace_back([&] { store = fresh.Open(); });
  for (auto& thread : starting) thread.join();
  // Made through one store and looked up through all four, which shows that they work on one
  // database with a usable schema.
  const auto study = stores[0]->CreateStudy({"s", "en", {"P", "T"}, std::nullopt, std::nullopt, std::nullopt});
  for (const auto& store : stores) EXPECT_TRUE(store->StudyData(study).has_value());
}

// Testings stored together meet one another as they would one after another:
// a key twice, a personal link twice, two studies, a link that is not there.
TYPED_TEST(StoreTest, ABatchHasTheOutcomesOfItsTestingsStoredOneAfterAnother) {
  const auto study = this->NewStudy();
  const auto other = this->NewStudy("other");
  const auto open = this->NewLink(study, LinkKind::Open);
  const auto personal = this->NewLink(study, LinkKind::Personal);
  const auto otherOpen = this->NewLink(other, LinkKind::Open);
  const std::string unknown = "nowhere";
  auto& store = this->Store();
  // Stored before the batch, so the batch's first testing repeats a key from the database, while
  // its third repeats one from the batch itself.
  EXPECT_EQ(store.StoreTesting(open, Testing(KeyOf(1))).testing, 1);

  // Quotes and a backslash in both texts: a backend that packs a batch into one text must escape
  // them, or these values would come back changed or break the batch.
  const auto withQuotes = [] {
    auto testing = Testing(KeyOf(6), R"(P"\)");
    testing.logLine = R"({"kind":"testing","note":"a \"quoted\" word"})";
    return testing;
  }();
  // Traced for the first study: key 1 is known as 1, key 2 takes 2 and is then known as 2, the
  // unknown link takes nothing, the personal link takes 3, refuses a second key and knows its own
  // as 3, and the quoted testing takes 4. Refusals carry 0 and use up no number. The other study
  // counts separately and gives 1.
  const struct {
    const std::string& link;
    server::NewTesting testing;
    server::SubmissionOutcome outcome;
  } cases[] = {
      {open, Testing(KeyOf(1)), {Submission::AlreadyStored, 1}},
      {open, Testing(KeyOf(2)), {Submission::Stored, 2}},
      {open, Testing(KeyOf(2)), {Submission::AlreadyStored, 2}},
      {unknown, Testing(KeyOf(3)), {Submission::UnknownLink, 0}},
      {personal, Testing(KeyOf(4)), {Submission::Stored, 3}},
      {personal, Testing(KeyOf(5)), {Submission::LinkTaken, 0}},
      {personal, Testing(KeyOf(4)), {Submission::AlreadyStored, 3}},
      {otherOpen, Testing(KeyOf(2)), {Submission::Stored, 1}},
      {open, withQuotes, {Submission::Stored, 4}},
  };
  std::vector<server::LinkedTesting> batch;
  // The batch points into the table and copies nothing, so the table has to outlive the call.
  for (const auto& c : cases) batch.push_back({&c.link, &c.testing});
  const auto outcomes = store.StoreTestings(batch);
  // Outcomes are matched to testings by position, so there must be one for each testing, refused
  // ones included.
  ASSERT_EQ(outcomes.size(), std::size(cases));
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(outcomes[i].result, cases[i].outcome.result) << "testing " << i;
    EXPECT_EQ(outcomes[i].testing, cases[i].outcome.testing) << "testing " << i;
  }

  const auto testings = store.Testings(study);
  ASSERT_EQ(testings.size(), 4U);
  EXPECT_EQ(testings[3].participant, withQuotes.participant);
  EXPECT_EQ(testings[3].logLine, withQuotes.logLine);
  // The next batch goes on from the numbers this one gave.
  EXPECT_EQ(store.StoreTesting(open, Testing(KeyOf(7))).testing, 5);
  EXPECT_EQ(store.StoreTesting(otherOpen, Testing(KeyOf(7))).testing, 2);
}

// Many participants at once: every testing stored once, numbered 1..N without a
// gap, and a key sent by many at once stored once.
TYPED_TEST(StoreTest, NumbersConcurrentSubmissionsWithoutAGap) {
  const auto study = this->NewStudy();
  const auto link = this->NewLink(study, LinkKind::Open);
  // The threads' own keys run from 0 to 8 * 15 - 1 = 119 without overlap, and the shared key
  // 100000 lies outside that range. That makes 120 + 1 = 121 testings.
  constexpr int Threads = 8, Each = 15;
  std::vector<std::unique_ptr<server::Store>> stores;
  // One store for each thread, as separate servers would have, so the numbering has to be kept
  // right by the database and not by a lock inside one store.
  for (int t = 0; t < Threads; ++t) stores.push_back(this->Reopen());
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < Each; ++i) {
        stores[static_cast<std::size_t>(t)]->StoreTesting(link, Testing(KeyOf(t * Each + i)));
        // Sent 120 times in all. One sending is stored, and the others must neither fail the run
        // nor leave a gap in the numbers.
        stores[static_cast<std::size_t>(t)]->StoreTesting(link, Testing(KeyOf(100000)));
      }
    });
  for (auto& thread : threads) thread.join();

  const auto testings = this->Store().Testings(study);
  ASSERT_EQ(testings.size(), static_cast<std::size_t>(Threads * Each + 1));
  // The number at each position must be the position plus one, which rules out gaps, repeats and a
  // list out of order at once.
  for (std::size_t i = 0; i < testings.size(); ++i) EXPECT_EQ(testings[i].number, static_cast<std::int64_t>(i + 1));
}

}  // namespace
