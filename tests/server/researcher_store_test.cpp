/*
 * Checks what a store does for researchers: accounts, sessions, shared studies, links and runs,
 * withdrawals and failed logins. The cases are typed tests, so the same expectations run against
 * each backend in the list. A case mostly fills the store through the fixture's helpers for
 * studies and links, then reads it back through the store's own queries. Sessions and failed
 * logins are given their times as plain numbers, so these cases choose exact boundaries instead of
 * waiting on a clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/store_fixture.h"

namespace {

using server::LinkKind;
using server::LinkState;
using server::RunState;
using testing_support::StoreTest;
using testing_support::Testing;

// The store's researchers' side, on each backend.
template <typename Backend>
class ResearcherStore : public StoreTest<Backend> {
 protected:
  // A new researcher's id, as a session of theirs gives it.
  std::int64_t ResearcherId(const std::string& name) {
    // The base class depends on the template parameter, so its members are found only through
    // this->, here and in each test below.
    this->Store().AddResearcher(name, "hash");
    this->Store().AddSession(name, "session of " + name, 2000);
    // The lookup's time, 1000, lies before the expiry, 2000, so there is a researcher to
    // dereference.
    return this->Store().SessionResearcher("session of " + name, 1000)->id;
  }
};

// An expectation added below has to hold for all the listed backends, since each test is
// instantiated once per type.
TYPED_TEST_SUITE(ResearcherStore, testing_support::StoreBackends);

TYPED_TEST(ResearcherStore, AResearcherNameIsOneAccount) {
  EXPECT_TRUE(this->Store().AddResearcher("ada", "hash"));
  EXPECT_FALSE(this->Store().AddResearcher("ada", "another"));
  // The refused second call must leave the first hash in place, or anyone adding a taken name
  // would replace its password.
  EXPECT_EQ(this->Store().PasswordHashOf("ada"), "hash");
  EXPECT_FALSE(this->Store().PasswordHashOf("bob").has_value());
  EXPECT_TRUE(this->Store().Healthy());
}

TYPED_TEST(ResearcherStore, ASessionIsOpenUntilItExpiresOrEnds) {
  auto& store = this->Store();
  store.AddResearcher("ada", "hash");
  store.AddSession("ada", "one", 1000);
  store.AddSession("ada", "two", 1000);
  // Adding a session for an unknown name is no error but opens nothing. The lookup at time 0 shows
  // it, as expiry cannot be the reason there.
  store.AddSession("nobody", "three", 1000);
  EXPECT_TRUE(store.SessionResearcher("one", 999).has_value());
  // The expiry itself is already outside the session: with 1000 given, 999 is the last time that
  // is accepted.
  EXPECT_FALSE(store.SessionResearcher("one", 1000).has_value());
  EXPECT_FALSE(store.SessionResearcher("three", 0).has_value());
  store.EndSession("one");
  EXPECT_FALSE(store.SessionResearcher("one", 0).has_value());
  // Ending a session goes by its own key, so the same researcher's other session stays open.
  EXPECT_TRUE(store.SessionResearcher("two", 0).has_value());
}

TYPED_TEST(ResearcherStore, ASessionNamesItsResearcherAndOutlivesARestart) {
  auto& store = this->Store();
  ASSERT_TRUE(store.AddResearcher("ada", "$argon2id$hash"));
  store.AddResearcher("bob", "h");
  store.AddSession("ada", "digest-1", 2000);
  store.AddSession("bob", "digest-2", 2000);
  const auto ada = store.SessionResearcher("digest-1", 1000);
  ASSERT_TRUE(ada.has_value());
  EXPECT_EQ(ada->name, "ada");
  EXPECT_NE(store.SessionResearcher("digest-2", 1000)->id, ada->id);
  // The store is let go before it is opened again, so the session can only come from what was
  // saved. The reference taken above must not be used after this.
  this->store_.reset();
  const auto reopened = this->Reopen()->SessionResearcher("digest-1", 1000);
  ASSERT_TRUE(reopened.has_value()) << "a session outlives a restart of the server";
  EXPECT_EQ(reopened->id, ada->id);
}

// An expired session is gone from the database, not only refused.
TYPED_TEST(ResearcherStore, ExpiredSessionsAreRemoved) {
  auto& store = this->Store();
  store.AddResearcher("ada", "h");
  store.AddSession("ada", "ended", 1000);
  store.AddSession("ada", "ending now", 2000);
  store.AddSession("ada", "open", 3000);
  // A session expiring exactly at the given time goes too, matching the lookup, which refuses it
  // from that moment.
  store.EndExpiredSessions(2000);
  // Asked at 500, before either expiry, a session still in the database would be found, so an
  // empty answer proves removal.
  EXPECT_FALSE(store.SessionResearcher("ended", 500).has_value());
  EXPECT_FALSE(store.SessionResearcher("ending now", 500).has_value());
  EXPECT_TRUE(store.SessionResearcher("open", 2500).has_value());
}

TYPED_TEST(ResearcherStore, AResearcherSeesTheStudiesGivenToThemAndNoOthers) {
  auto& store = this->Store();
  const auto ada = this->ResearcherId("ada");
  const auto bob = this->ResearcherId("bob");
  const auto first = this->NewStudy("first");
  const auto second = this->NewStudy("second");
  const auto everyones = this->NewStudy("made on the command line");
  store.StoreTesting(this->NewLink(first, LinkKind::Open), Testing("k1"));

  EXPECT_TRUE(store.ShareStudy(first, "ada"));
  EXPECT_TRUE(store.ShareStudy(second, "ada"));
  EXPECT_TRUE(store.ShareStudy(second, "ada")) << "given twice is given";
  EXPECT_TRUE(store.ShareStudy(first, "bob"));
  // An unknown researcher and an unknown study are both answered with false.
  EXPECT_FALSE(store.ShareStudy(first, "nobody"));
  EXPECT_FALSE(store.ShareStudy(4242, "bob"));

  // Ada gets the two studies given to her and the one given to nobody, latest made first. Bob's
  // two are the first study and that same ungiven one.
  const auto studies = store.StudiesOf(ada);
  ASSERT_EQ(studies.size(), 3U);
  EXPECT_EQ(studies[0].name, "made on the command line");
  EXPECT_EQ(studies[1].name, "second");
  EXPECT_EQ(studies[2].name, "first");
  EXPECT_EQ(studies[2].testings, 1);
  EXPECT_EQ(studies[2].lang, "en");
  EXPECT_FALSE(studies[2].created.empty());
  ASSERT_EQ(store.StudiesOf(bob).size(), 2U);
  EXPECT_TRUE(store.MaySee(bob, first));
  EXPECT_FALSE(store.MaySee(bob, second));
  EXPECT_TRUE(store.MaySee(bob, everyones)) << "a study given to no one is every researcher's";
  // A study that does not exist has no researchers either, yet it must not pass for one open to
  // everyone.
  EXPECT_FALSE(store.MaySee(bob, 4242));
}

TYPED_TEST(ResearcherStore, ListsAStudysLinksWithTheirStatesAndItsRunsEvents) {
  auto& store = this->Store();
  const auto study = this->NewStudy();
  const auto open = this->NewLink(study, LinkKind::Open);
  const auto started = this->NewLink(study, LinkKind::Personal);
  const auto stored = this->NewLink(study, LinkKind::Personal);
  const auto unused = this->NewLink(study, LinkKind::Personal);
  // A link of another study, which the count of four below must leave out.
  this->NewLink(this->NewStudy("other"), LinkKind::Open);
  store.RecordRunEvent(started, "k1", RunState::Started, "");
  store.RecordRunEvent(open, "k2", RunState::Started, "P7");
  store.RecordRunEvent(open, "k2", RunState::Aborted, "P7");
  // No start was recorded for this link, so storing a testing alone has to bring it to Stored, and
  // it adds no run event.
  store.StoreTesting(stored, Testing("k3"));

  const auto links = store.Links(study);
  ASSERT_EQ(links.size(), 4U);
  EXPECT_EQ(links[0].token, open);
  // An open link has no state of its own, even after runs were recorded on it.
  EXPECT_FALSE(links[0].state.has_value());
  EXPECT_EQ(links[1].state, LinkState::Started);
  EXPECT_EQ(links[2].state, LinkState::Stored);
  EXPECT_EQ(links[3].token, unused);
  EXPECT_EQ(links[3].state, LinkState::Unused);

  const auto events = store.RunEvents(study);
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(events[0].link, started);
  EXPECT_EQ(events[2].key, "k2");
  EXPECT_EQ(events[2].state, RunState::Aborted);
  EXPECT_EQ(events[2].participant, "P7");
  EXPECT_EQ(events[0].participant, "");
  // The arrival time is not known beforehand, so only its form is checked, and the text is printed
  // if the length differs.
  EXPECT_EQ(events[2].arrived.size(), 24U) << events[2].arrived;
  EXPECT_EQ(store.Testings(study)[0].arrived.substr(0, 2), "20");
}

// Testings are numbered 1 to 3 here, and the withdrawal leaves only number 2. The next must be 4:
// counting the rows left would give 2, and going on from the highest left would give 3.
TYPED_TEST(ResearcherStore, AWithdrawalRemovesTheParticipantsTestingsOfThatStudyAndIsRecorded) {
  auto& store = this->Store();
  const auto study = this->NewStudy();
  const auto other = this->NewStudy("other");
  const auto link = this->NewLink(study, LinkKind::Open);
  auto logged = Testing("k1", "P1");
  logged.logLine = R"({"kind":"testing","testing":1})";
  store.StoreTesting(link, logged);
  store.StoreTesting(link, Testing("k2", "P2"));
  store.StoreTesting(link, Testing("k3", "P1"));
  // The same key and participant in another study, to show that a withdrawal is bound to its
  // study.
  store.StoreTesting(this->NewLink(other, LinkKind::Open), Testing("k1", "P1"));

  EXPECT_EQ(store.Withdraw(study, "P1", "ada"), 2);
  const auto left = store.Testings(study);
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left[0].participant, "P2");
  EXPECT_EQ(store.Testings(other).size(), 1U);
  EXPECT_EQ(store.Withdraw(study, "P1", "ada"), 0);

  const auto withdrawals = store.Withdrawals(study);
  // The second withdrawal removed nothing but is recorded as well. The first, with its 2 testings,
  // is listed first.
  ASSERT_EQ(withdrawals.size(), 2U);
  EXPECT_EQ(withdrawals[0].participant, "P1");
  EXPECT_EQ(withdrawals[0].researcher, "ada");
  EXPECT_EQ(withdrawals[0].testings, 2);
  EXPECT_FALSE(withdrawals[0].time.empty());
  EXPECT_TRUE(store.Withdrawals(other).empty());
  // The numbers go on from the last given, so none is given twice.
  EXPECT_EQ(store.StoreTesting(link, Testing("k4", "P3")).testing, 4);
}

// Otherwise the withdrawn participant's runs would still count in the progress.
TYPED_TEST(ResearcherStore, AWithdrawalRemovesTheParticipantsRunsOfThatStudy) {
  auto& store = this->Store();
  const auto study = this->NewStudy();
  const auto other = this->NewStudy("other");
  const auto link = this->NewLink(study, LinkKind::Open);
  const auto otherLink = this->NewLink(other, LinkKind::Open);
  store.RecordRunEvent(link, "k1", RunState::Started, "P1");
  store.RecordRunEvent(link, "k1", RunState::Aborted, "P1");
  store.RecordRunEvent(link, "k2", RunState::Started, "P2");
  // A run without a participant belongs to nobody who withdraws, so it has to stay.
  store.RecordRunEvent(link, "k3", RunState::Started, "");
  store.RecordRunEvent(otherLink, "k4", RunState::Started, "P1");
  store.StoreTesting(link, Testing("k5", "P1"));

  // The result counts testings, not runs: k5 is the one, though both events of k1 go as well.
  EXPECT_EQ(store.Withdraw(study, "P1", "ada"), 1);
  const auto events = store.RunEvents(study);
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[0].participant, "P2");
  EXPECT_EQ(events[1].key, "k3");
  EXPECT_EQ(store.RunEvents(other).size(), 1U) << "another study keeps its runs";
}

// The throttle's counts: forgotten ones gone from the database, and a flood of
// names held to a bound without the names that failed often.
TYPED_TEST(ResearcherStore, FailedLoginsAreCountedAndKeptWithinBounds) {
  auto& store = this->Store();
  const server::LoginMemory memory{1000, 4, 1};
  store.CountFailedLogin("ada", "10.0.0.1", 2000, memory);
  store.CountFailedLogin("ada", "10.0.0.2", 3000, memory);
  auto ada = store.FailedLoginsOf("ada", "10.0.0.1");
  // Names and addresses are counted apart: ada failed twice over two addresses, each of which saw
  // one failure.
  EXPECT_EQ(ada.name.count, 2);
  EXPECT_EQ(ada.name.last, 3000);
  EXPECT_EQ(ada.address.count, 1);
  // This failure was exactly 1000 old when the second was counted, and it is still remembered.
  EXPECT_EQ(ada.address.last, 2000);
  EXPECT_EQ(store.FailedLoginsOf("bob", "10.0.0.9").name.count, 0);

  // Past the bound of four counts, the names of one failure go.
  store.CountFailedLogin("bob", "10.0.0.1", 3000, memory);
  // The counts so far are ada, bob and two addresses, four in all. Eve's is the fifth, so bob with
  // his one failure goes, while eve, also at one, must survive her own call.
  store.CountFailedLogin("eve", "10.0.0.1", 3000, memory);
  EXPECT_EQ(store.FailedLoginsOf("bob", "10.0.0.1").name.count, 0);
  EXPECT_EQ(store.FailedLoginsOf("eve", "10.0.0.1").name.count, 1);
  // The address was tried with ada, bob and eve, and keeps all three failures although bob's name
  // is gone.
  EXPECT_EQ(store.FailedLoginsOf("ada", "10.0.0.1").address.count, 3);
  EXPECT_EQ(store.FailedLoginsOf("ada", "10.0.0.1").name.count, 2);

  // A count whose last failure is forgotten is gone, not only starting anew.
  store.CountFailedLogin("eve", "10.0.0.3", 9000, {3000, 100, 1});
  // At 9000 with a memory of 3000, failures before 6000 are forgotten, and ada's last was at 3000.
  // The lookup is given no time, so the zeros come from the removal.
  ada = store.FailedLoginsOf("ada", "10.0.0.2");
  EXPECT_EQ(ada.name.count, 0);
  EXPECT_EQ(ada.address.count, 0);
  // Eve's earlier failure at 3000 was forgotten too, so this one counts as 1 and not 2.
  EXPECT_EQ(store.FailedLoginsOf("eve", "10.0.0.3").name.count, 1);

  store.ForgetFailedLogins("eve");
  EXPECT_EQ(store.FailedLoginsOf("eve", "10.0.0.3").name.count, 0);
  EXPECT_EQ(store.FailedLoginsOf("eve", "10.0.0.3").address.count, 1) << "the address keeps its failures";
}

}  // namespace
