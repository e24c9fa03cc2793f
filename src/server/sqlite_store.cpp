#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "server/store_text.h"

namespace server {

namespace {

// Each step of the schema, applied once and in order; a database records the
// last one it has.
constexpr std::array<std::string_view, 6> Migrations = {
    R"(CREATE TABLE researchers (
         id INTEGER PRIMARY KEY,
         name TEXT NOT NULL UNIQUE,
         password_hash TEXT NOT NULL,
         created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
       CREATE TABLE studies (
         id INTEGER PRIMARY KEY,
         name TEXT NOT NULL,
         lang TEXT NOT NULL,
         pictures BLOB NOT NULL,
         texts BLOB NOT NULL,
         consent TEXT,
         closing TEXT,
         completion_url TEXT,
         testings INTEGER NOT NULL DEFAULT 0,
         created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
       CREATE TABLE links (
         token TEXT PRIMARY KEY,
         study INTEGER NOT NULL REFERENCES studies (id),
         kind TEXT NOT NULL CHECK (kind IN ('open', 'personal')),
         created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));
       CREATE INDEX links_of_study ON links (study, kind);
       CREATE TABLE testings (
         study INTEGER NOT NULL REFERENCES studies (id),
         number INTEGER NOT NULL,
         key TEXT NOT NULL,
         link TEXT NOT NULL REFERENCES links (token),
         participant TEXT NOT NULL,
         ratings TEXT NOT NULL,
         log TEXT,
         source TEXT NOT NULL,
         arrived TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
         PRIMARY KEY (study, number),
         UNIQUE (study, key));
       CREATE INDEX testings_of_link ON testings (link);
       CREATE TABLE run_events (
         id INTEGER PRIMARY KEY,
         link TEXT NOT NULL REFERENCES links (token),
         key TEXT NOT NULL,
         state TEXT NOT NULL CHECK (state IN ('started', 'aborted')),
         arrived TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')));
       CREATE INDEX run_events_of_link ON run_events (link);)",
    R"(CREATE TABLE sessions (
         token_hash TEXT PRIMARY KEY,
         researcher INTEGER NOT NULL REFERENCES researchers (id),
         expires INTEGER NOT NULL);)",
    R"(CREATE TABLE study_researchers (
         study INTEGER NOT NULL REFERENCES studies (id),
         researcher INTEGER NOT NULL REFERENCES researchers (id),
         PRIMARY KEY (study, researcher));
       CREATE TABLE withdrawals (
         id INTEGER PRIMARY KEY,
         study INTEGER NOT NULL REFERENCES studies (id),
         participant TEXT NOT NULL,
         researcher TEXT NOT NULL,
         testings INTEGER NOT NULL,
         time TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')));)",
    R"(ALTER TABLE studies ADD COLUMN closed INTEGER NOT NULL DEFAULT 0;)",
    R"(ALTER TABLE run_events ADD COLUMN participant TEXT NOT NULL DEFAULT '';)",
    R"(CREATE TABLE IF NOT EXISTS failed_logins (
         kind TEXT NOT NULL CHECK (kind IN ('name', 'address')),
         key TEXT NOT NULL,
         failures INTEGER NOT NULL,
         latest INTEGER NOT NULL,
         PRIMARY KEY (kind, key));
       CREATE INDEX IF NOT EXISTS failed_logins_by_time ON failed_logins (latest);)",
};

// The database held by another connection past the busy timeout, or where
// waiting for it would deadlock.
struct Busy : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the connection's latest error, so it must be called before another SQLite call replaces
// it. A busy database gets its own type because Prepare retries on it; elsewhere it passes as a
// runtime_error.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  const std::string message = std::string(what) + ": " + sqlite3_errmsg(db);
  if (sqlite3_errcode(db) == SQLITE_BUSY) throw Busy(message);
  throw std::runtime_error(message);
}

// A prepared statement, its parameters bound by position from 1.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_,
                           nullptr) != SQLITE_OK)
      Fail(db, "cannot prepare a statement of the database");
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Ready for a new use, its parameters cleared.
  Statement& Reset() {
    // Resetting keeps the old bindings, so they are cleared apart; a parameter left unbound then
    // reads as NULL instead of the previous caller's value.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return *this;
  }
  Statement& Bind(int at, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, at, value));
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary may be bound.
  // Callers wrap a std::string in a string_view because it converts equally well to the optional
  // overload, and the bare call would be ambiguous.
  Statement& Bind(int at, std::string_view text) {
    Check(sqlite3_bind_text64(statement_, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  Statement& Bind(int at, const std::optional<std::string>& text) {
    if (text) return Bind(at, std::string_view(*text));
    Check(sqlite3_bind_null(statement_, at));
    return *this;
  }
  Statement& BindBlob(int at, std::string_view bytes) {
    Check(sqlite3_bind_blob64(statement_, at, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  // True while it gives a row.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    // Both the end of the rows and a failure reset the statement here, so a loop that runs until
    // false leaves no read open, while a caller that stops at a row must reset it itself. The
    // reset reports the failed step's error again, so Fail still finds it.
    sqlite3_reset(statement_);
    if (result == SQLITE_DONE) return false;
    Fail(db_, "the database failed");
  }
  // Whether it gives a row, the statement reset at once so that it holds no read open.
  bool Found() {
    const bool found = Step();
    Reset();
    return found;
  }
  // Runs it to its end.
  void Run() {
    while (Step()) {
    }
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    // The blob call comes before the byte count, so that the count is for the same form of the
    // value. SQLite gives a null pointer for an empty blob as well as for NULL, and both become an
    // empty string here.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : "";
  }
  // Asks for the type first, because Text cannot tell NULL from an empty string; a study with an
  // empty consent and one with none stay distinct.
  std::optional<std::string> OptionalText(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
  }

 private:
  void Check(int result) const {
    if (result != SQLITE_OK) Fail(db_, "cannot bind a value of the database");
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::filesystem::path& file) {
    // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ has to cover its use.
    // SQLite may set db_ even on failure, and a throwing constructor runs no destructor, so both
    // failure paths below close it by hand.
    const int opened =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
      const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
      sqlite3_close(db_);
      throw std::runtime_error("cannot open the database " + file.string() + ": " + reason);
    }
    try {
      // Another server or command may hold the file for a moment: wait for it.
      sqlite3_busy_timeout(db_, 10000);
      Prepare();
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteStore() override {
    // Members are destroyed after this body, yet sqlite3_close refuses a connection that still has
    // statements, so they are finalized first.
    statements_ = {};
    sqlite3_close(db_);
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::int64_t CreateStudy(const NewStudy& study) override {
    const std::lock_guard lock(mutex_);
    Statement& insert = Prepared(InsertStudy,
                                 "INSERT INTO studies (name, lang, pictures, texts, consent, closing, completion_url) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
    insert.Reset()
        .Bind(1, std::string_view(study.name))
        .Bind(2, std::string_view(study.lang))
        .BindBlob(3, study.data.pictures)
        .BindBlob(4, study.data.texts)
        .Bind(5, study.consent)
        .Bind(6, study.closing)
        .Bind(7, study.completionUrl);
    insert.Step();
    const std::int64_t id = insert.Int(0);
    // RETURNING gives the id as a row. Running on to the end finishes the statement, which is when
    // the insert commits outside a transaction; the id is read before that, as the reset drops the
    // row.
    insert.Run();
    return id;
  }

  std::optional<DataSet> StudyData(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectData, "SELECT pictures, texts FROM studies WHERE id = ?");
    select.Reset().Bind(1, study);
    if (!select.Step()) return std::nullopt;
    DataSet data{select.Text(0), select.Text(1)};
    // The strings are copied out first, since a reset ends the row. Left at its row, the cached
    // statement would keep a read open and hold the connection to an old view of the database.
    select.Reset();
    return data;
  }

  bool AddLink(std::int64_t study, LinkKind kind, const std::string& token) override {
    const std::lock_guard lock(mutex_);
    // Asked beforehand so that an unknown study gives false; the insert alone would break the
    // foreign key and throw. A token that exists already breaks the primary key and does throw.
    if (!StudyExists(study)) return false;
    Prepared(InsertLink, "INSERT INTO links (token, study, kind) VALUES (?, ?, ?)")
        .Reset()
        .Bind(1, std::string_view(token))
        .Bind(2, study)
        .Bind(3, LinkKindName(kind))
        .Run();
    return true;
  }

  std::optional<std::string> OpenLink(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select =
        Prepared(SelectOpenLink, "SELECT token FROM links WHERE study = ? AND kind = 'open' ORDER BY rowid LIMIT 1");
    select.Reset().Bind(1, study);
    if (!select.Step()) return std::nullopt;
    std::string token = select.Text(0);
    select.Reset();
    return token;
  }

  std::optional<LinkFacts> FindLink(const std::string& token) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectLink,
                                 "SELECT links.kind, studies.id, studies.name, studies.lang, studies.consent, "
                                 "studies.closing, studies.completion_url, "
                                 "EXISTS (SELECT 1 FROM testings WHERE testings.link = links.token), "
                                 "EXISTS (SELECT 1 FROM run_events WHERE run_events.link = links.token "
                                 "AND run_events.state = 'started'), studies.closed "
                                 "FROM links JOIN studies ON studies.id = links.study WHERE links.token = ?");
    select.Reset().Bind(1, std::string_view(token));
    if (!select.Step()) return std::nullopt;
    LinkFacts facts;
    facts.kind = LinkKindFromName(select.Text(0));
    facts.study = select.Int(1);
    facts.studyName = select.Text(2);
    facts.lang = select.Text(3);
    facts.consent = select.OptionalText(4);
    facts.closing = select.OptionalText(5);
    facts.completionUrl = select.OptionalText(6);
    // A personal link takes a single testing, so it has a state, worked out from whether a testing
    // and a started run exist for it. An open link leaves the field as it was initialised.
    if (facts.kind == LinkKind::Personal) facts.state = LinkStateOf(select.Int(7) != 0, select.Int(8) != 0);
    facts.closed = select.Int(9) != 0;
    select.Reset();
    return facts;
  }

  // The batch is stored whole or not at all: a throw part-way rolls back the testings before it
  // too. A refusal is an outcome, not a throw, so the others still commit, with outcomes in the
  // order of the input. Testings see those stored before them: the same key twice in a batch for
  // one study gives Stored with number 5, then AlreadyStored with 5.
  std::vector<SubmissionOutcome> StoreTestings(std::span<const LinkedTesting> testings) override {
    const std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    std::vector<SubmissionOutcome> outcomes;
    for (const LinkedTesting& testing : testings) outcomes.push_back(StoreOne(*testing.token, *testing.testing));
    transaction.Commit();
    return outcomes;
  }

  // The row comes from a select on links, so an unknown token inserts nothing, the change count is
  // 0 and the answer is false. The token is bound last because it stands in the WHERE clause.
  bool RecordRunEvent(const std::string& token, const std::string& key, RunState state,
                      const std::string& participant) override {
    const std::lock_guard lock(mutex_);
    Statement& insert = Prepared(InsertEvent,
                                 "INSERT INTO run_events (link, key, state, participant) "
                                 "SELECT token, ?, ?, ? FROM links WHERE token = ?");
    insert.Reset()
        .Bind(1, std::string_view(key))
        .Bind(2, RunStateName(state))
        .Bind(3, std::string_view(participant))
        .Bind(4, std::string_view(token))
        .Run();
    return sqlite3_changes(db_) == 1;
  }

  std::vector<StoredTesting> Testings(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select =
        Prepared(SelectTestings,
                 "SELECT number, participant, ratings, log, arrived FROM testings WHERE study = ? ORDER BY number");
    select.Reset().Bind(1, study);
    std::vector<StoredTesting> testings;
    while (select.Step())
      testings.push_back({select.Int(0), select.Text(1), select.Text(2), select.OptionalText(3), select.Text(4)});
    return testings;
  }

  // A name that is taken keeps its row and password hash and gives false, since the conflict
  // clause turns the insert into no change.
  bool AddResearcher(const std::string& name, const std::string& passwordHash) override {
    const std::lock_guard lock(mutex_);
    Statement& insert = Prepared(InsertResearcher,
                                 "INSERT INTO researchers (name, password_hash) VALUES (?, ?) "
                                 "ON CONFLICT (name) DO NOTHING");
    insert.Reset().Bind(1, std::string_view(name)).Bind(2, std::string_view(passwordHash)).Run();
    return sqlite3_changes(db_) == 1;
  }

  std::optional<std::string> PasswordHashOf(const std::string& name) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectPassword, "SELECT password_hash FROM researchers WHERE name = ?");
    select.Reset().Bind(1, std::string_view(name));
    if (!select.Step()) return std::nullopt;
    std::string hash = select.Text(0);
    select.Reset();
    return hash;
  }

  // The insert itself looks up the researcher's id, so a name without a row stores no session and
  // raises no error.
  void AddSession(const std::string& name, const std::string& tokenHash, std::int64_t expires) override {
    const std::lock_guard lock(mutex_);
    Prepared(InsertSession,
             "INSERT INTO sessions (token_hash, researcher, expires) SELECT ?, id, ? FROM researchers WHERE name = ?")
        .Reset()
        .Bind(1, std::string_view(tokenHash))
        .Bind(2, expires)
        .Bind(3, std::string_view(name))
        .Run();
  }

  // A session counts while expires is greater than now: one that expires at 1000 is found at 999
  // and not at 1000. EndExpiredSessions deletes with the matching <=, so the two must change
  // together.
  std::optional<Researcher> SessionResearcher(const std::string& tokenHash, std::int64_t now) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectSession,
                                 "SELECT researchers.id, researchers.name FROM sessions "
                                 "JOIN researchers ON researchers.id = sessions.researcher "
                                 "WHERE sessions.token_hash = ? AND sessions.expires > ?");
    select.Reset().Bind(1, std::string_view(tokenHash)).Bind(2, now);
    if (!select.Step()) return std::nullopt;
    Researcher researcher{select.Int(0), select.Text(1)};
    select.Reset();
    return researcher;
  }

  void EndSession(const std::string& tokenHash) override {
    const std::lock_guard lock(mutex_);
    Prepared(DeleteSession, "DELETE FROM sessions WHERE token_hash = ?")
        .Reset()
        .Bind(1, std::string_view(tokenHash))
        .Run();
  }

  void EndExpiredSessions(std::int64_t now) override {
    const std::lock_guard lock(mutex_);
    Prepared(DeleteExpiredSessions, "DELETE FROM sessions WHERE expires <= ?").Reset().Bind(1, now).Run();
  }

  // The update matches the row even when closed is 1 already, so closing a study twice gives true
  // both times; false means there is no such study.
  bool CloseStudy(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Prepared(CloseStudyOf, "UPDATE studies SET closed = 1 WHERE id = ?").Reset().Bind(1, study).Run();
    return sqlite3_changes(db_) == 1;
  }

  bool Healthy() override {
    const std::lock_guard lock(mutex_);
    try {
      Prepared(SelectOne, "SELECT 1").Reset().Run();
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

  bool ShareStudy(std::int64_t study, const std::string& researcherName) override {
    const std::lock_guard lock(mutex_);
    if (!StudyExists(study)) return false;
    Statement& insert = Prepared(InsertShare,
                                 "INSERT INTO study_researchers (study, researcher) "
                                 "SELECT ?, id FROM researchers WHERE name = ? ON CONFLICT DO NOTHING");
    insert.Reset().Bind(1, study).Bind(2, std::string_view(researcherName)).Run();
    // No change means either that the share was there already or that the name is unknown.
    // SharedWith tells them apart, so sharing again gives true and an unknown researcher gives
    // false.
    return sqlite3_changes(db_) == 1 || SharedWith(study, researcherName);
  }

  // A study with no row in study_researchers is seen by every researcher, and its first share
  // narrows it to those listed: once study 7 is shared with researcher 3 alone, researcher 4 no
  // longer gets it. The testings are counted from their rows, not from studies.testings, which a
  // withdrawal does not lower.
  std::vector<StudySummary> StudiesOf(std::int64_t researcher) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectStudiesOf,
                                 "SELECT studies.id, studies.name, studies.lang, studies.created, "
                                 "(SELECT count(*) FROM testings WHERE testings.study = studies.id), studies.closed "
                                 "FROM studies WHERE EXISTS (SELECT 1 FROM study_researchers WHERE "
                                 "study = studies.id AND researcher = ?1) OR NOT EXISTS (SELECT 1 FROM "
                                 "study_researchers WHERE study = studies.id) ORDER BY studies.id DESC");
    select.Reset().Bind(1, researcher);
    std::vector<StudySummary> studies;
    while (select.Step())
      studies.push_back(
          {select.Int(0), select.Text(1), select.Text(2), select.Text(3), select.Int(4), select.Int(5) != 0});
    return studies;
  }

  // Applies the same sharing rule as StudiesOf to one study, so a change to one query belongs in
  // both. A study that does not exist gives false.
  bool MaySee(std::int64_t researcher, std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectMaySee,
                                 "SELECT 1 FROM studies WHERE id = ?2 AND (EXISTS (SELECT 1 FROM study_researchers "
                                 "WHERE study = studies.id AND researcher = ?1) OR NOT EXISTS (SELECT 1 FROM "
                                 "study_researchers WHERE study = studies.id))");
    return select.Reset().Bind(1, researcher).Bind(2, study).Found();
  }

  std::vector<StudyLink> Links(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectLinks,
                                 "SELECT token, kind, "
                                 "EXISTS (SELECT 1 FROM testings WHERE testings.link = links.token), "
                                 "EXISTS (SELECT 1 FROM run_events WHERE run_events.link = links.token "
                                 "AND run_events.state = 'started') "
                                 "FROM links WHERE study = ? ORDER BY rowid");
    select.Reset().Bind(1, study);
    std::vector<StudyLink> links;
    while (select.Step()) {
      StudyLink link{select.Text(0), LinkKindFromName(select.Text(1)), std::nullopt};
      if (link.kind == LinkKind::Personal) link.state = LinkStateOf(select.Int(2) != 0, select.Int(3) != 0);
      links.push_back(std::move(link));
    }
    return links;
  }

  std::vector<RunEventRecord> RunEvents(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectRunEvents,
                                 "SELECT run_events.link, run_events.key, run_events.state, run_events.arrived, "
                                 "run_events.participant "
                                 "FROM run_events JOIN links ON links.token = run_events.link "
                                 "WHERE links.study = ? ORDER BY run_events.id");
    select.Reset().Bind(1, study);
    std::vector<RunEventRecord> events;
    while (select.Step())
      events.push_back(
          {select.Text(0), select.Text(1), RunStateFromName(select.Text(2)), select.Text(3), select.Text(4)});
    return events;
  }

  // Both deletes and the record of the withdrawal commit together, so nothing is deleted without
  // its record; one that removed 0 testings is recorded too. studies.testings stays as it is, so a
  // withdrawn testing's number is not given out again.
  std::int64_t Withdraw(std::int64_t study, const std::string& participant, const std::string& researcher) override {
    const std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    Prepared(DeleteParticipant, "DELETE FROM testings WHERE study = ? AND participant = ?")
        .Reset()
        .Bind(1, study)
        .Bind(2, std::string_view(participant))
        .Run();
    // Taken before the next statement, which would replace the connection's change count with its
    // own.
    const std::int64_t removed = sqlite3_changes(db_);
    // Their runs go too, so that progress no longer counts them.
    Prepared(DeleteParticipantRuns,
             "DELETE FROM run_events WHERE participant = ? AND link IN (SELECT token FROM links WHERE study = ?)")
        .Reset()
        .Bind(1, std::string_view(participant))
        .Bind(2, study)
        .Run();
    Prepared(InsertWithdrawal, "INSERT INTO withdrawals (study, participant, researcher, testings) VALUES (?, ?, ?, ?)")
        .Reset()
        .Bind(1, study)
        .Bind(2, std::string_view(participant))
        .Bind(3, std::string_view(researcher))
        .Bind(4, removed)
        .Run();
    transaction.Commit();
    return removed;
  }

  LoginFailures FailedLoginsOf(const std::string& name, const std::string& address) override {
    const std::lock_guard lock(mutex_);
    Statement& select = Prepared(SelectFailedLogins,
                                 "SELECT kind, failures, latest FROM failed_logins "
                                 "WHERE (kind = 'name' AND key = ?) OR (kind = 'address' AND key = ?)");
    select.Reset().Bind(1, std::string_view(name)).Bind(2, std::string_view(address));
    LoginFailures failures;
    while (select.Step()) {
      // The primary key on kind and key allows at most two rows here, one for the name and one for
      // the address; a kind without a row keeps the values failures started with.
      FailedLogins& of = select.Text(0) == "name" ? failures.name : failures.address;
      of.count = select.Int(1);
      of.last = select.Int(2);
    }
    return failures;
  }

  // Runs its steps in one write transaction, so two servers on the same file cannot both count
  // from the same old value. Old rows go first, so a name or address whose latest failure is at or
  // before memory.forgotten starts again at 1.
  void CountFailedLogin(const std::string& name, const std::string& address, std::int64_t time,
                        const LoginMemory& memory) override {
    const std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    Prepared(DeleteOldFailedLogins, "DELETE FROM failed_logins WHERE latest <= ?")
        .Reset()
        .Bind(1, memory.forgotten)
        .Run();
    Statement& counts = Prepared(CountOfFailedLogins, "SELECT count(*) FROM failed_logins");
    counts.Reset().Step();
    const std::int64_t held = counts.Int(0);
    counts.Reset();
    // At memory.kept rows or more, names with few failures make room, while address rows stay
    // whatever their count. With kept at 1000 and fewest at 2, holding 1000 rows drops the names
    // that failed once or twice and keeps those with 3.
    if (held >= memory.kept)
      Prepared(DeleteFewFailedLogins, "DELETE FROM failed_logins WHERE kind = 'name' AND failures <= ?")
          .Reset()
          .Bind(1, memory.fewest)
          .Run();
    // One statement inserts or raises both rows. The max keeps latest from going back: a row at 2
    // failures and time 100 that gets a failure of time 90 becomes 3 failures at time 100.
    Prepared(
        CountFailedLogins,
        "INSERT INTO failed_logins (kind, key, failures, latest) VALUES ('name', ?1, 1, ?3), ('address', ?2, 1, ?3) "
        "ON CONFLICT (kind, key) DO UPDATE SET failures = failures + 1, latest = max(latest, excluded.latest)")
        .Reset()
        .Bind(1, std::string_view(name))
        .Bind(2, std::string_view(address))
        .Bind(3, time)
        .Run();
    transaction.Commit();
  }

  void ForgetFailedLogins(const std::string& name) override {
    const std::lock_guard lock(mutex_);
    Prepared(DeleteFailedLoginsOf, "DELETE FROM failed_logins WHERE kind = 'name' AND key = ?")
        .Reset()
        .Bind(1, std::string_view(name))
        .Run();
  }

  std::vector<Withdrawal> Withdrawals(std::int64_t study) override {
    const std::lock_guard lock(mutex_);
    Statement& select =
        Prepared(SelectWithdrawals,
                 "SELECT participant, researcher, time, testings FROM withdrawals WHERE study = ? ORDER BY id");
    select.Reset().Bind(1, study);
    std::vector<Withdrawal> withdrawals;
    while (select.Step()) withdrawals.push_back({select.Text(0), select.Text(1), select.Text(2), select.Int(3)});
    return withdrawals;
  }

 private:
  // The values index statements_, so they run from 0 without gaps and StatementCount stays last as
  // the array's size.
  enum StatementName {
    InsertStudy,
    SelectData,
    InsertLink,
    SelectStudy,
    SelectOpenLink,
    SelectLink,
    SelectLinkStudy,
    SelectKey,
    SelectLinkTaken,
    NextNumber,
    InsertTesting,
    InsertEvent,
    SelectTestings,
    InsertResearcher,
    SelectPassword,
    InsertSession,
    SelectSession,
    DeleteSession,
    SelectOne,
    InsertShare,
    SelectShared,
    SelectStudiesOf,
    SelectMaySee,
    SelectLinks,
    SelectRunEvents,
    DeleteParticipant,
    DeleteParticipantRuns,
    InsertWithdrawal,
    SelectWithdrawals,
    CloseStudyOf,
    DeleteExpiredSessions,
    SelectFailedLogins,
    DeleteOldFailedLogins,
    CountOfFailedLogins,
    DeleteFewFailedLogins,
    CountFailedLogins,
    DeleteFailedLoginsOf,
    StatementCount
  };

  // A write transaction taken at once, so that concurrent writers (other
  // processes on the same file) queue for it; rolled back unless committed.
  class Transaction {
   public:
    // The caller holds mutex_ already, or is the constructor, where no other thread has the store
    // yet. Transactions do not nest: a second BEGIN on the connection fails.
    explicit Transaction(SqliteStore& store) : store_(store) { store_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      // Calls SQLite directly instead of Exec, because a destructor that runs during unwinding
      // must not throw; the result of the rollback is ignored.
      if (!committed_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
      store_.Exec("COMMIT");
      // Set after COMMIT succeeds, so a commit that throws is still rolled back.
      committed_ = true;
    }

   private:
    SqliteStore& store_;
    bool committed_ = false;
  };

  // Stores one testing inside the caller's transaction, which keeps other writers out between the
  // checks and the insert. The order of the checks decides the answer: unknown link, then known
  // key, then closed study, then used personal link. Refusals carry the number 0.
  SubmissionOutcome StoreOne(const std::string& token, const NewTesting& testing) {
    Statement& link = Prepared(SelectLinkStudy,
                               "SELECT links.study, links.kind, studies.closed FROM links JOIN studies "
                               "ON studies.id = links.study WHERE links.token = ?");
    link.Reset().Bind(1, std::string_view(token));
    if (!link.Step()) return {Submission::UnknownLink, 0};
    const std::int64_t study = link.Int(0);
    const bool personal = LinkKindFromName(link.Text(1)) == LinkKind::Personal;
    const bool closed = link.Int(2) != 0;
    link.Reset();

    // Comes before the closed and personal checks, so that sending the same testing again gives
    // its number even after the study closed, or when its own first sending used up the link. The
    // key is looked up within the study, not within the link.
    Statement& known = Prepared(SelectKey, "SELECT number FROM testings WHERE study = ? AND key = ?");
    known.Reset().Bind(1, study).Bind(2, std::string_view(testing.key));
    if (known.Step()) {
      const std::int64_t number = known.Int(0);
      known.Reset();
      return {Submission::AlreadyStored, number};
    }
    if (closed) return {Submission::StudyClosed, 0};
    if (personal) {
      Statement& taken = Prepared(SelectLinkTaken, "SELECT 1 FROM testings WHERE link = ?");
      if (taken.Reset().Bind(1, std::string_view(token)).Found()) return {Submission::LinkTaken, 0};
    }
    // The counter in studies gives the number, not the highest row, so numbers go on after a
    // withdrawal: with testings 1 to 5 stored and 5 withdrawn, the next one is 6. A rollback takes
    // the counter back as well.
    Statement& next =
        Prepared(NextNumber, "UPDATE studies SET testings = testings + 1 WHERE id = ? RETURNING testings");
    next.Reset().Bind(1, study);
    next.Step();
    const std::int64_t number = next.Int(0);
    next.Run();
    Prepared(InsertTesting,
             "INSERT INTO testings (study, number, key, link, participant, ratings, log, source) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .Reset()
        .Bind(1, study)
        .Bind(2, number)
        .Bind(3, std::string_view(testing.key))
        .Bind(4, std::string_view(token))
        .Bind(5, std::string_view(testing.participant))
        .Bind(6, std::string_view(testing.ratings))
        .Bind(7, testing.logLine)
        .Bind(8, std::string_view(testing.source))
        .Run();
    return {Submission::Stored, number};
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, "the database failed");
  }

  // The file in WAL mode and the schema up to date. Servers opening a new file
  // at once may find it busy without SQLite waiting (it would deadlock
  // instead), so that is tried again a while.
  void Prepare() {
    for (int attempt = 1;; ++attempt) {
      try {
        Exec("PRAGMA journal_mode=WAL");
        // This setting and the next belong to the connection, not to the file, so they are set at
        // each opening. foreign_keys has no effect inside a transaction, so it must come before
        // Migrate.
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
        Migrate();
        return;
      } catch (const Busy&) {
        if (attempt == 500) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }

  // The schema brought up to date, under the database's write lock, so that two
  // servers starting at once apply each migration once.
  void Migrate() {
    Transaction transaction(*this);
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    Statement current(db_, "SELECT coalesce(max(version), 0) FROM schema_version");
    current.Step();
    const std::int64_t version = current.Int(0);
    // With 6 steps known, a database at version 7 is refused before anything is changed. The plain
    // runtime_error is not Busy, so Prepare does not try again.
    if (version > static_cast<std::int64_t>(Migrations.size()))
      throw std::runtime_error("the database was made by a newer vizora-server (schema version " +
                               std::to_string(version) + ")");
    // The version is the number of steps applied, so it is also the index of the next: a database
    // at 4 runs steps 4 and 5 and ends at 6. Steps must therefore be added at the end and not
    // reordered. They share one transaction, so a failing step leaves the file at its old version.
    for (auto step = static_cast<std::size_t>(version); step < Migrations.size(); ++step) {
      Exec(std::string(Migrations[step]).c_str());
      Statement(db_, "DELETE FROM schema_version").Run();
      Statement(db_, "INSERT INTO schema_version (version) VALUES (?)")
          .Bind(1, static_cast<std::int64_t>(step + 1))
          .Run();
    }
    transaction.Commit();
  }

  bool StudyExists(std::int64_t study) {
    Statement& select = Prepared(SelectStudy, "SELECT 1 FROM studies WHERE id = ?");
    return select.Reset().Bind(1, study).Found();
  }

  bool SharedWith(std::int64_t study, const std::string& researcherName) {
    Statement& select =
        Prepared(SelectShared,
                 "SELECT 1 FROM study_researchers JOIN researchers ON researchers.id = "
                 "study_researchers.researcher WHERE study_researchers.study = ? AND researchers.name = ?");
    return select.Reset().Bind(1, study).Bind(2, std::string_view(researcherName)).Found();
  }

  // sql is used on the first call for a name and ignored afterwards, so a different query needs
  // its own name. The returned statement may still hold old bindings, which is why callers start
  // with Reset.
  Statement& Prepared(StatementName name, std::string_view sql) {
    auto& statement = statements_[name];
    if (!statement) statement = std::make_unique<Statement>(db_, sql);
    return *statement;
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;  // one connection, used by one request at a time
  std::array<std::unique_ptr<Statement>, StatementCount> statements_;
};

}  // namespace

// Throws when the file cannot be opened or its schema cannot be prepared, so a returned store is
// ready for use. A missing file is created.
std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& file) {
  return std::make_unique<SqliteStore>(file);
}

}  // namespace server
