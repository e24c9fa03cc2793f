#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace server {

// A study's data set, the two files the participant's station reads.
struct DataSet {
  std::string pictures;  // Vizora.PIC
  std::string texts;     // Vizora.txt, code page 866
};

struct NewStudy {
  std::string name;
  std::string lang;  // en or ru: the language of the page around the test
  DataSet data;
  std::optional<std::string> consent;        // shown before the test, which starts only after "I agree"
  std::optional<std::string> closing;        // shown once the testing is stored
  std::optional<std::string> completionUrl;  // where the page goes once the testing is stored
};

enum class LinkKind { Open, Personal };

// What a personal link has come to: no run begun, a run begun, its testing stored.
enum class LinkState { Unused, Started, Stored };

// A link as its page sees it.
struct LinkFacts {
  LinkKind kind = LinkKind::Open;
  std::int64_t study = 0;
  std::string studyName;
  std::string lang;
  std::optional<std::string> consent, closing, completionUrl;
  std::optional<LinkState> state;  // personal links only
  bool closed = false;             // the study takes no new testing
};

// A testing as the participant's page sent it, checked.
struct NewTesting {
  std::string key;                     // the UUID the page made when the testing began
  std::string participant;             // may be empty
  std::string ratings;                 // 48 digits 1-5
  std::optional<std::string> logLine;  // the research log's testing line; none when its facts are not known
  std::string source;                  // the station or page it came from
};

enum class Submission {
  Stored,         // a new testing, given the next number
  AlreadyStored,  // its key was stored before, under the number given
  LinkTaken,      // a personal link that holds another testing: nothing stored
  StudyClosed,    // a new testing for a study closed to them: nothing stored
  UnknownLink,    // nothing stored
};

struct SubmissionOutcome {
  Submission result = Submission::UnknownLink;
  std::int64_t testing = 0;  // its number in the study, for Stored and AlreadyStored
};

// A testing for a link, as one of many stored together.
struct LinkedTesting {
  const std::string* token;
  const NewTesting* testing;
};

enum class RunState { Started, Aborted };

// A stored testing as the exports read it.
struct StoredTesting {
  std::int64_t number = 0;
  std::string participant;
  std::string ratings;
  std::optional<std::string> logLine;
  std::string arrived;  // when the server stored it, ISO 8601 in UTC
};

struct Researcher {
  std::int64_t id = 0;
  std::string name;
};

// A study as the researcher's list shows it.
struct StudySummary {
  std::int64_t id = 0;
  std::string name;
  std::string lang;
  std::string created;  // ISO 8601 in UTC
  std::int64_t testings = 0;
  bool closed = false;  // to new testings
};

// A link of a study, and for a personal one what it has come to.
struct StudyLink {
  std::string token;
  LinkKind kind = LinkKind::Open;
  std::optional<LinkState> state;
};

// A run's state as its page sent it.
struct RunEventRecord {
  std::string link;
  std::string key;
  RunState state = RunState::Started;
  std::string arrived;      // ISO 8601 in UTC
  std::string participant;  // the code the page sent, else empty
};

// A participant's withdrawal: whose testings went, who removed them, when, how many.
struct Withdrawal {
  std::string participant;
  std::string researcher;
  std::string time;  // ISO 8601 in UTC
  std::int64_t testings = 0;
};

// A name's or an address's failed logins in a row, as the login throttle counts them.
struct FailedLogins {
  std::int64_t count = 0;
  std::int64_t last = 0;  // milliseconds since 1970
};

// The failed logins of a login's name and of its address.
struct LoginFailures {
  FailedLogins name, address;
};

// What the store keeps of failed logins, as the login throttle rules: a flood of
// names must not fill the database.
struct LoginMemory {
  std::int64_t forgotten = 0;  // failures last counted at or before this time (ms since 1970) go
  std::int64_t kept = 0;       // once this many counts are held, those of names
  std::int64_t fewest = 0;     // with at most this many failures go
};

// The study server's database. Every change is committed to disk before the call
// returns, so what the server acknowledges is never lost; a study's testings are
// numbered from 1 without a gap in the order they are stored, whoever stores them
// at once. Any call may throw std::runtime_error when the database fails.
class Store {
 public:
  virtual ~Store() = default;

  virtual std::int64_t CreateStudy(const NewStudy& study) = 0;
  // Nothing for an unknown study.
  virtual std::optional<DataSet> StudyData(std::int64_t study) = 0;
  // False for an unknown study.
  virtual bool AddLink(std::int64_t study, LinkKind kind, const std::string& token) = 0;
  // The study's open link; nothing for an unknown study.
  virtual std::optional<std::string> OpenLink(std::int64_t study) = 0;
  virtual std::optional<LinkFacts> FindLink(const std::string& token) = 0;
  // Stores each testing once per key in its study, in the order given and in one
  // transaction, so that many take one sync to disk: the outcomes are those of
  // storing them one after another. When it throws, none is stored.
  virtual std::vector<SubmissionOutcome> StoreTestings(std::span<const LinkedTesting> testings) = 0;
  SubmissionOutcome StoreTesting(const std::string& token, const NewTesting& testing) {
    const LinkedTesting one{&token, &testing};
    return StoreTestings({&one, 1}).front();
  }
  // False for an unknown link.
  virtual bool RecordRunEvent(const std::string& token, const std::string& key, RunState state,
                              const std::string& participant) = 0;
  // In number order.
  virtual std::vector<StoredTesting> Testings(std::int64_t study) = 0;
  // False when a researcher of that name exists.
  virtual bool AddResearcher(const std::string& name, const std::string& passwordHash) = 0;
  // Nothing for an unknown researcher.
  virtual std::optional<std::string> PasswordHashOf(const std::string& name) = 0;
  // A researcher's session, known by its token's hash (never the token), open
  // until expires (seconds since 1970).
  virtual void AddSession(const std::string& name, const std::string& tokenHash, std::int64_t expires) = 0;
  // The researcher of that session while it is open at now; nothing otherwise.
  virtual std::optional<Researcher> SessionResearcher(const std::string& tokenHash, std::int64_t now) = 0;
  virtual void EndSession(const std::string& tokenHash) = 0;
  // Removes the sessions that were no longer open at now.
  virtual void EndExpiredSessions(std::int64_t now) = 0;
  // Closes the study to new testings; a testing stored before is still known
  // by its key. False for an unknown study.
  virtual bool CloseStudy(std::int64_t study) = 0;
  // Whether the database answers.
  virtual bool Healthy() = 0;

  // Who sees which study, and withdrawals.

  // Lets the researcher of that name see the study; false for an unknown name or study.
  virtual bool ShareStudy(std::int64_t study, const std::string& researcherName) = 0;
  // The studies the researcher made or was given, and those made on the command
  // line, which are no one's and every researcher's; newest first.
  virtual std::vector<StudySummary> StudiesOf(std::int64_t researcher) = 0;
  // Whether the study is among StudiesOf(researcher).
  virtual bool MaySee(std::int64_t researcher, std::int64_t study) = 0;
  // In the order they were made.
  virtual std::vector<StudyLink> Links(std::int64_t study) = 0;
  // In the order they arrived.
  virtual std::vector<RunEventRecord> RunEvents(std::int64_t study) = 0;
  // Removes the participant's testings (with their log lines) and the events of
  // their runs from the study and records the withdrawal, at once; how many
  // testings went.
  virtual std::int64_t Withdraw(std::int64_t study, const std::string& participant, const std::string& researcher) = 0;
  // In the order they were made.
  virtual std::vector<Withdrawal> Withdrawals(std::int64_t study) = 0;

  // Failed logins, kept in the database so that every server sharing it slows
  // the same guesses.

  // A count of 0 where there is none.
  virtual LoginFailures FailedLoginsOf(const std::string& name, const std::string& address) = 0;
  // Counts a failed login of name from address at time (ms since 1970), once
  // memory's old counts are gone, so that a name or an address whose last failure
  // was forgotten counts anew from 1; at once, so that servers counting together
  // lose no failure.
  virtual void CountFailedLogin(const std::string& name, const std::string& address, std::int64_t time,
                                const LoginMemory& memory) = 0;
  // The name's failures go; its addresses keep theirs.
  virtual void ForgetFailedLogins(const std::string& name) = 0;
};

}  // namespace server
