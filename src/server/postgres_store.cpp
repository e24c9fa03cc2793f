/*
 * Keeps studies, links, testings, sessions and login failures in PostgreSQL behind the Store
 * interface. The constructor opens a pool of connections, brings the schema up to date over the
 * first and gives each the named statements. From then on a public method hands a lambda to
 * Transact, which leases a connection, runs the lambda in one transaction and commits, so its
 * statements take effect together or not at all. Threads share the list of idle connections,
 * guarded by a mutex. The longest path is a batch of testings: its studies are locked, stored
 * testings are read, new ones are numbered in memory and then inserted together.
 */
#include "server/postgres_store.h"

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <pqxx/pqxx>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "server/postgres_array.h"
#include "server/store_text.h"

namespace server {

namespace {

// Each step of the schema, applied once and in order; a database records the
// last one it has.
constexpr std::array<std::string_view, 6> Migrations = {
    R"(CREATE TABLE researchers (
         id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
         name TEXT NOT NULL UNIQUE,
         password_hash TEXT NOT NULL,
         created TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE TABLE studies (
         id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
         name TEXT NOT NULL,
         lang TEXT NOT NULL,
         pictures BYTEA NOT NULL,
         texts BYTEA NOT NULL,
         consent TEXT,
         closing TEXT,
         completion_url TEXT,
         testings BIGINT NOT NULL DEFAULT 0,
         created TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE TABLE links (
         token TEXT PRIMARY KEY,
         study BIGINT NOT NULL REFERENCES studies (id),
         kind TEXT NOT NULL CHECK (kind IN ('open', 'personal')),
         created TIMESTAMPTZ NOT NULL DEFAULT clock_timestamp());
       CREATE INDEX links_of_study ON links (study, kind);
       CREATE TABLE testings (
         study BIGINT NOT NULL REFERENCES studies (id),
         number BIGINT NOT NULL,
         key TEXT NOT NULL,
         link TEXT NOT NULL REFERENCES links (token),
         participant TEXT NOT NULL,
         ratings TEXT NOT NULL,
         log TEXT,
         source TEXT NOT NULL,
         arrived TIMESTAMPTZ NOT NULL DEFAULT now(),
         PRIMARY KEY (study, number),
         UNIQUE (study, key));
       CREATE INDEX testings_of_link ON testings (link);
       CREATE TABLE run_events (
         id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
         link TEXT NOT NULL REFERENCES links (token),
         key TEXT NOT NULL,
         state TEXT NOT NULL CHECK (state IN ('started', 'aborted')),
         arrived TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE INDEX run_events_of_link ON run_events (link);)",
    R"(CREATE TABLE sessions (
         token_hash TEXT PRIMARY KEY,
         researcher BIGINT NOT NULL REFERENCES researchers (id),
         expires BIGINT NOT NULL);)",
    R"(CREATE TABLE study_researchers (
         study BIGINT NOT NULL REFERENCES studies (id),
         researcher BIGINT NOT NULL REFERENCES researchers (id),
         PRIMARY KEY (study, researcher));
       CREATE TABLE withdrawals (
         id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
         study BIGINT NOT NULL REFERENCES studies (id),
         participant TEXT NOT NULL,
         researcher TEXT NOT NULL,
         testings BIGINT NOT NULL,
         time TIMESTAMPTZ NOT NULL DEFAULT now());)",
    R"(ALTER TABLE studies ADD COLUMN closed BOOLEAN NOT NULL DEFAULT false;)",
    R"(ALTER TABLE run_events ADD COLUMN participant TEXT NOT NULL DEFAULT '';)",
    R"(CREATE TABLE IF NOT EXISTS failed_logins (
         kind TEXT NOT NULL CHECK (kind IN ('name', 'address')),
         key TEXT NOT NULL,
         failures BIGINT NOT NULL,
         latest BIGINT NOT NULL,
         PRIMARY KEY (kind, key));
       CREATE INDEX IF NOT EXISTS failed_logins_by_time ON failed_logins (latest);)",
};

// Taken for the migrations, so that servers starting at once apply each step once.
constexpr std::int64_t MigrationLock = 0x76697a6f7261;  // "vizora"

// The statements every connection prepares, by name.
constexpr auto Statements = std::to_array<std::pair<const char*, const char*>>({
    {"insert_study",
     "INSERT INTO studies (name, lang, pictures, texts, consent, closing, completion_url) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id"},
    {"select_data", "SELECT pictures, texts FROM studies WHERE id = $1"},
    {"insert_link", "INSERT INTO links (token, study, kind) SELECT $1, id, $3 FROM studies WHERE id = $2"},
    {"select_open_link", "SELECT token FROM links WHERE study = $1 AND kind = 'open' ORDER BY created, token LIMIT 1"},
    {"select_link",
     "SELECT links.kind, studies.id, studies.name, studies.lang, studies.consent, studies.closing, "
     "studies.completion_url, "
     "EXISTS (SELECT 1 FROM testings WHERE testings.link = links.token), "
     "EXISTS (SELECT 1 FROM run_events WHERE run_events.link = links.token AND run_events.state = 'started'), "
     "studies.closed FROM links JOIN studies ON studies.id = links.study WHERE links.token = $1"},
    // A batch's studies locked to the end of its transaction, in the order of
    // their ids so that servers sharing the database do not deadlock, each with
    // the last number it gave: its testings are numbered one batch at a time.
    {"lock_links",
     "SELECT links.token, links.study, links.kind, studies.testings, studies.closed FROM links "
     "JOIN studies ON studies.id = links.study WHERE links.token = ANY ($1::text[]) "
     "ORDER BY studies.id FOR UPDATE OF studies"},
    // Run after the locks are held, so that they see every testing of their
    // studies committed before.
    {"select_known",
     "SELECT stored.study, stored.key, stored.number FROM testings AS stored "
     "JOIN unnest($1::bigint[], $2::text[]) AS sent (study, key) ON stored.study = sent.study AND stored.key = sent.key"},
    {"select_taken", "SELECT DISTINCT link FROM testings WHERE link = ANY ($1::text[])"},
    // A batch's new testings and their studies' last numbers, in one round trip.
    {"insert_testings",
     "WITH stored AS (INSERT INTO testings (study, number, key, link, participant, ratings, log, source) "
     "SELECT * FROM unnest($1::bigint[], $2::bigint[], $3::text[], $4::text[], $5::text[], $6::text[], $7::text[], "
     "$8::text[])) "
     "UPDATE studies SET testings = numbered.last FROM unnest($9::bigint[], $10::bigint[]) AS numbered (study, last) "
     "WHERE studies.id = numbered.study"},
    {"close_study", "UPDATE studies SET closed = true WHERE id = $1"},
    {"insert_event",
     "INSERT INTO run_events (link, key, state, participant) SELECT token, $2, $3, $4 FROM links WHERE token = $1"},
    {"select_testings",
     "SELECT number, participant, ratings, log, "
     "to_char(arrived AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') "
     "FROM testings WHERE study = $1 ORDER BY number"},
    {"insert_researcher",
     "INSERT INTO researchers (name, password_hash) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING"},
    {"select_password", "SELECT password_hash FROM researchers WHERE name = $1"},
    {"insert_session",
     "INSERT INTO sessions (token_hash, researcher, expires) SELECT $1, id, $2 FROM researchers WHERE name = $3"},
    {"select_session",
     "SELECT researchers.id, researchers.name FROM sessions JOIN researchers ON researchers.id = sessions.researcher "
     "WHERE sessions.token_hash = $1 AND sessions.expires > $2"},
    {"delete_session", "DELETE FROM sessions WHERE token_hash = $1"},
    {"delete_expired_sessions", "DELETE FROM sessions WHERE expires <= $1"},
    {"select_one", "SELECT 1"},
    {"insert_share",
     "INSERT INTO study_researchers (study, researcher) "
     "SELECT studies.id, researchers.id FROM studies, researchers WHERE studies.id = $1 AND researchers.name = $2 "
     "ON CONFLICT DO NOTHING"},
    {"select_shared",
     "SELECT 1 FROM study_researchers JOIN researchers ON researchers.id = study_researchers.researcher "
     "WHERE study_researchers.study = $1 AND researchers.name = $2"},
    {"select_studies_of",
     "SELECT studies.id, studies.name, studies.lang, "
     "to_char(studies.created AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
     "(SELECT count(*) FROM testings WHERE testings.study = studies.id), studies.closed "
     "FROM studies WHERE EXISTS (SELECT 1 FROM study_researchers WHERE study = studies.id AND researcher = $1) "
     "OR NOT EXISTS (SELECT 1 FROM study_researchers WHERE study = studies.id) ORDER BY studies.id DESC"},
    {"select_may_see",
     "SELECT 1 FROM studies WHERE id = $2 AND (EXISTS (SELECT 1 FROM study_researchers WHERE study = studies.id "
     "AND researcher = $1) OR NOT EXISTS (SELECT 1 FROM study_researchers WHERE study = studies.id))"},
    {"select_links",
     "SELECT token, kind, EXISTS (SELECT 1 FROM testings WHERE testings.link = links.token), "
     "EXISTS (SELECT 1 FROM run_events WHERE run_events.link = links.token AND run_events.state = 'started') "
     "FROM links WHERE study = $1 ORDER BY created, token"},
    {"select_run_events",
     "SELECT run_events.link, run_events.key, run_events.state, "
     "to_char(run_events.arrived AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), run_events.participant "
     "FROM run_events JOIN links ON links.token = run_events.link WHERE links.study = $1 ORDER BY run_events.id"},
    {"delete_participant", "DELETE FROM testings WHERE study = $1 AND participant = $2"},
    {"delete_participant_runs",
     "DELETE FROM run_events WHERE participant = $2 AND link IN (SELECT token FROM links WHERE study = $1)"},
    {"insert_withdrawal", "INSERT INTO withdrawals (study, participant, researcher, testings) VALUES ($1, $2, $3, $4)"},
    {"select_failed_logins",
     "SELECT kind, failures, latest FROM failed_logins "
     "WHERE (kind = 'name' AND key = $1) OR (kind = 'address' AND key = $2)"},
    {"delete_old_failed_logins", "DELETE FROM failed_logins WHERE latest <= $1"},
    {"delete_few_failed_logins",
     "DELETE FROM failed_logins WHERE kind = 'name' AND failures <= $1 AND (SELECT count(*) FROM failed_logins) >= $2"},
    {"count_failed_logins",
     "INSERT INTO failed_logins (kind, key, failures, latest) VALUES ('name', $1, 1, $3), ('address', $2, 1, $3) "
     "ON CONFLICT (kind, key) DO UPDATE SET failures = failed_logins.failures + 1, "
     "latest = greatest(failed_logins.latest, excluded.latest)"},
    {"delete_failed_logins_of", "DELETE FROM failed_logins WHERE kind = 'name' AND key = $1"},
    {"select_withdrawals",
     "SELECT participant, researcher, to_char(time AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), testings "
     "FROM withdrawals WHERE study = $1 ORDER BY id"},
});

// As many connections as requests are likely to wait on the database at once.
constexpr std::size_t PoolSize = 16;

// Keeps NULL apart from an empty text: NULL gives nothing, '' gives an empty string.
std::optional<std::string> OptionalText(const pqxx::field& field) {
  if (field.is_null()) return std::nullopt;
  return std::string(field.c_str(), field.size());
}

// Undoes the escaped form in which a bytea column arrives, so the string holds the raw bytes,
// zeros among them.
std::string Bytes(const pqxx::field& field) { return pqxx::binarystring(field).str(); }

// Passes the bytes with their length as a binary parameter; sent as plain text they would end at
// the first zero byte.
pqxx::binarystring BytesParameter(const std::string& bytes) { return pqxx::binarystring(bytes.data(), bytes.size()); }

// Its public methods can run on several threads, as each call works on a connection of its own. A
// lambda given to Transact must use the work it receives and not call another public method: that
// would wait for a second connection while holding the first, and with every connection held that
// way none would come back.
class PostgresStore final : public Store {
 public:
  // Leaves the pool full or throws. Connections opened before a failure are closed as pool_ is
  // destroyed. The mutex is not taken, since no other thread has the store yet.
  explicit PostgresStore(const std::string& connection) {
    try {
      for (std::size_t i = 0; i < PoolSize; ++i) {
        // The connection lives on the heap, so the pointer kept in idle_ stays good when a later
        // emplace_back moves pool_'s elements.
        auto& opened = pool_.emplace_back(std::make_unique<pqxx::connection>(connection));
        // The tables must exist before a statement naming them reaches the server. Once is enough,
        // as the other connections open the same database.
        if (i == 0) Migrate(*opened);
        for (const auto& [name, sql] : Statements) opened->prepare(name, sql);
        idle_.push_back(opened.get());
      }
    } catch (const pqxx::broken_connection& e) {
      // Only a failed connection gets this wording; an exception from Migrate, such as the one for
      // a newer schema, passes through with its own.
      throw std::runtime_error(std::string("cannot reach the PostgreSQL server: ") + e.what());
    }
  }

  // The database gives the id, which the insert returns in its single row. The study's testings
  // counter starts at its default of 0, so its first testing becomes number 1.
  std::int64_t CreateStudy(const NewStudy& study) override {
    return Transact([&](pqxx::work& work) {
      const auto pictures = BytesParameter(study.data.pictures);
      const auto texts = BytesParameter(study.data.texts);
      const auto row =
          work.exec_prepared1("insert_study", study.name, study.lang, pictures, texts, Nullable(study.consent),
                              Nullable(study.closing), Nullable(study.completionUrl));
      return row[0].as<std::int64_t>();
    });
  }

  // Nothing for an unknown study. Both columns are NOT NULL, so a row that is found needs no test
  // for null.
  std::optional<DataSet> StudyData(std::int64_t study) override {
    return Transact([&](pqxx::work& work) -> std::optional<DataSet> {
      const auto rows = work.exec_prepared("select_data", study);
      if (rows.empty()) return std::nullopt;
      return DataSet{Bytes(rows[0][0]), Bytes(rows[0][1])};
    });
  }

  // The insert takes the study's id from the studies table, so an unknown study adds no row and
  // gives false instead of breaking the foreign key. A token already in use breaks the primary key
  // and throws.
  bool AddLink(std::int64_t study, LinkKind kind, const std::string& token) override {
    return Transact([&](pqxx::work& work) {
      return work.exec_prepared("insert_link", token, study, std::string(LinkKindName(kind))).affected_rows() == 1;
    });
  }

  // Of several open links the earliest is given, with the token deciding between equal times, so
  // repeated calls agree on one.
  std::optional<std::string> OpenLink(std::int64_t study) override {
    return Transact([&](pqxx::work& work) -> std::optional<std::string> {
      const auto rows = work.exec_prepared("select_open_link", study);
      if (rows.empty()) return std::nullopt;
      return rows[0][0].as<std::string>();
    });
  }

  // Fields are read by position, so the column list of select_link and the indexes here must
  // change together.
  std::optional<LinkFacts> FindLink(const std::string& token) override {
    return Transact([&](pqxx::work& work) -> std::optional<LinkFacts> {
      const auto rows = work.exec_prepared("select_link", token);
      if (rows.empty()) return std::nullopt;
      const auto row = rows[0];
      LinkFacts facts;
      facts.kind = LinkKindFromName(row[0].as<std::string>());
      facts.study = row[1].as<std::int64_t>();
      facts.studyName = row[2].as<std::string>();
      facts.lang = row[3].as<std::string>();
      facts.consent = OptionalText(row[4]);
      facts.closing = OptionalText(row[5]);
      facts.completionUrl = OptionalText(row[6]);
      // Column 7 tells whether the link holds a testing, column 8 whether a run was started on it.
      // An open link serves many participants and so has no single state: facts.state stays as it
      // was made.
      if (facts.kind == LinkKind::Personal) facts.state = LinkStateOf(row[7].as<bool>(), row[8].as<bool>());
      facts.closed = row[9].as<bool>();
      return facts;
    });
  }

  // A batch takes the same few round trips however many testings it holds: its
  // studies locked, what they hold already read, its new testings numbered here
  // and inserted together.
  std::vector<SubmissionOutcome> StoreTestings(std::span<const LinkedTesting> testings) override {
    return Transact([&](pqxx::work& work) {
      // The order matters: the locks come first, so that no other batch can add testings to these
      // studies between the reading below and the commit.
      auto batch = LockLinks(work, testings);
      ReadStored(work, testings, batch);
      std::vector<SubmissionOutcome> outcomes;
      NewRows rows;
      // One outcome is added per testing, in the order sent. Say a study's last number is 7 and a
      // batch brings keys a, b and a again over an open link: the first a is stored as 8, b as 9,
      // and the second a is answered AlreadyStored with 8. The study's counter is then written as
      // 9.
      for (const LinkedTesting& testing : testings) {
        const auto link = batch.links.find(*testing.token);
        if (link == batch.links.end()) {
          outcomes.push_back({Submission::UnknownLink, 0});
          continue;
        }
        const auto [study, personal, closed] = link->second;
        // One look-up finds a number stored earlier or given earlier in this batch, or else puts
        // in a placeholder 0. A refused testing must have its placeholder erased, or a later one
        // with the same key would be told it is already stored, under number 0.
        const auto [known, fresh] = batch.known.try_emplace({study, testing.testing->key}, 0);
        // Tested before the closed and personal rules, so a testing sent again over its personal
        // link is answered with its number and not with LinkTaken.
        if (!fresh) {
          outcomes.push_back({Submission::AlreadyStored, known->second});
        } else if (closed) {
          // A closed study still answers for a testing it holds (above), so that a
          // page sending it again is told it is stored; it takes no new one.
          batch.known.erase(known);
          outcomes.push_back({Submission::StudyClosed, 0});
        } else if (personal && !batch.taken.insert(*testing.token).second) {
          // The insert in the condition both tests and marks the link, so of two new testings on
          // one personal link in a batch the second is refused. Open links never enter taken, as
          // the test stops at personal.
          batch.known.erase(known);
          outcomes.push_back({Submission::LinkTaken, 0});
        } else {
          // The number is raised only here, after each refusal has been ruled out, so refused
          // testings leave no gaps.
          known->second = ++batch.last[study];
          rows.Add(study, known->second, *testing.token, *testing.testing);
          outcomes.push_back({Submission::Stored, known->second});
        }
      }
      // With nothing new there is nothing to write, and the commit merely releases the locks.
      if (!rows.studies.Empty()) {
        PostgresArray studies, lasts;
        // Every locked study is listed, even one that gained no testing; its number is written
        // back unchanged, which the lock on its row makes correct.
        for (const auto& [study, last] : batch.last) {
          studies.Add(study);
          lasts.Add(last);
        }
        // The arguments follow $1 to $10 by position. The first eight arrays are unnested side by
        // side and must be of equal length, one element per testing; the last two pair each study
        // with its last number.
        work.exec_prepared("insert_testings", rows.studies.Text(), rows.numbers.Text(), rows.keys.Text(),
                           rows.links.Text(), rows.participants.Text(), rows.ratings.Text(), rows.logs.Text(),
                           rows.sources.Text(), studies.Text(), lasts.Text());
      }
      // These reach the caller only after Transact has committed. A commit that fails throws
      // instead, so no testing is reported stored that is not.
      return outcomes;
    });
  }

  // Adds an event and changes none, so one key can have several, such as a start and then an
  // abort. An unknown token matches no link, adds nothing and gives false.
  bool RecordRunEvent(const std::string& token, const std::string& key, RunState state,
                      const std::string& participant) override {
    return Transact([&](pqxx::work& work) {
      return work.exec_prepared("insert_event", token, key, std::string(RunStateName(state)), participant)
                 .affected_rows() == 1;
    });
  }

  // In the order of their numbers, with the arrival time as UTC text to the millisecond. Only the
  // log line can be null.
  std::vector<StoredTesting> Testings(std::int64_t study) override {
    return Transact([&](pqxx::work& work) {
      std::vector<StoredTesting> testings;
      for (const auto& row : work.exec_prepared("select_testings", study))
        testings.push_back({row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                            OptionalText(row[3]), row[4].as<std::string>()});
      return testings;
    });
  }

  // False when the name is taken: the conflict clause then adds nothing and leaves the stored
  // password hash as it was.
  bool AddResearcher(const std::string& name, const std::string& passwordHash) override {
    return Transact([&](pqxx::work& work) {
      return work.exec_prepared("insert_researcher", name, passwordHash).affected_rows() == 1;
    });
  }

  std::optional<std::string> PasswordHashOf(const std::string& name) override {
    return Transact([&](pqxx::work& work) -> std::optional<std::string> {
      const auto rows = work.exec_prepared("select_password", name);
      if (rows.empty()) return std::nullopt;
      return rows[0][0].as<std::string>();
    });
  }

  // An unknown name adds no session and raises no error. The lambda returns a value nobody reads
  // because Transact keeps its result in a variable, which cannot be void; the other methods
  // returning nothing do the same.
  void AddSession(const std::string& name, const std::string& tokenHash, std::int64_t expires) override {
    Transact([&](pqxx::work& work) { return work.exec_prepared("insert_session", tokenHash, expires, name).empty(); });
  }

  // A session ends at the very time it expires: with expires 1000 it is found at 999 and no longer
  // at 1000. EndExpiredSessions deletes by the opposite comparison, so it never removes a session
  // this would still find.
  std::optional<Researcher> SessionResearcher(const std::string& tokenHash, std::int64_t now) override {
    return Transact([&](pqxx::work& work) -> std::optional<Researcher> {
      const auto rows = work.exec_prepared("select_session", tokenHash, now);
      if (rows.empty()) return std::nullopt;
      return Researcher{rows[0][0].as<std::int64_t>(), rows[0][1].as<std::string>()};
    });
  }

  // A hash with no session deletes nothing and is no error, so ending a session twice is allowed.
  void EndSession(const std::string& tokenHash) override {
    Transact([&](pqxx::work& work) { return work.exec_prepared("delete_session", tokenHash).empty(); });
  }

  void EndExpiredSessions(std::int64_t now) override {
    Transact([&](pqxx::work& work) { return work.exec_prepared("delete_expired_sessions", now).affected_rows(); });
  }

  // The update counts the row it matches, changed or not, so closing a closed study gives true
  // again and only an unknown one gives false. It waits for a batch that holds the study's lock; a
  // batch that locks the study afterwards sees it closed.
  bool CloseStudy(std::int64_t study) override {
    return Transact([&](pqxx::work& work) { return work.exec_prepared("close_study", study).affected_rows() == 1; });
  }

  // Goes the whole way of a real request: a lease, a prepared statement and a commit. While all
  // connections are leased it waits for one like any other call.
  bool Healthy() override {
    try {
      return Transact([](pqxx::work& work) { return !work.exec_prepared("select_one").empty(); });
    } catch (const std::exception&) {
      return false;
    }
  }

  bool ShareStudy(std::int64_t study, const std::string& researcherName) override {
    return Transact([&](pqxx::work& work) {
      // No row added can mean that the study is shared with this researcher already, or that the
      // study or the name is unknown. The second query tells these apart: sharing twice gives true
      // both times, an unknown name false.
      return work.exec_prepared("insert_share", study, researcherName).affected_rows() == 1 ||
             !work.exec_prepared("select_shared", study, researcherName).empty();
    });
  }

  // A study shared with nobody is listed for every researcher; from its first share on, only for
  // those it is shared with. The newest come first. The count is of the testings now held, so a
  // withdrawal lowers it, while the counter that numbers new testings stays.
  std::vector<StudySummary> StudiesOf(std::int64_t researcher) override {
    return Transact([&](pqxx::work& work) {
      std::vector<StudySummary> studies;
      for (const auto& row : work.exec_prepared("select_studies_of", researcher))
        studies.push_back({row[0].as<std::int64_t>(), row[1].as<std::string>(), row[2].as<std::string>(),
                           row[3].as<std::string>(), row[4].as<std::int64_t>(), row[5].as<bool>()});
      return studies;
    });
  }

  // Applies the same sharing rule as StudiesOf, and the two statements must change together, or a
  // study could be listed and then refused. An unknown study gives false.
  bool MaySee(std::int64_t researcher, std::int64_t study) override {
    return Transact([&](pqxx::work& work) { return !work.exec_prepared("select_may_see", researcher, study).empty(); });
  }

  // Oldest first, by the same order that OpenLink uses to choose its link.
  std::vector<StudyLink> Links(std::int64_t study) override {
    return Transact([&](pqxx::work& work) {
      std::vector<StudyLink> links;
      for (const auto& row : work.exec_prepared("select_links", study)) {
        StudyLink link{row[0].as<std::string>(), LinkKindFromName(row[1].as<std::string>()), std::nullopt};
        // As in FindLink, only a personal link has a state; an open one keeps the nullopt above.
        if (link.kind == LinkKind::Personal) link.state = LinkStateOf(row[2].as<bool>(), row[3].as<bool>());
        links.push_back(std::move(link));
      }
      return links;
    });
  }

  // Events hold no study of their own and are found through their links. They are ordered by id,
  // which settles the order of events with equal times.
  std::vector<RunEventRecord> RunEvents(std::int64_t study) override {
    return Transact([&](pqxx::work& work) {
      std::vector<RunEventRecord> events;
      for (const auto& row : work.exec_prepared("select_run_events", study))
        events.push_back({row[0].as<std::string>(), row[1].as<std::string>(),
                          RunStateFromName(row[2].as<std::string>()), row[3].as<std::string>(),
                          row[4].as<std::string>()});
      return events;
    });
  }

  // Removal and record share one transaction, so neither is kept without the other. The study's
  // counter is left alone and a removed number is not given again: if number 3 of 5 is withdrawn,
  // the next testing is still 6.
  std::int64_t Withdraw(std::int64_t study, const std::string& participant, const std::string& researcher) override {
    return Transact([&](pqxx::work& work) {
      // Counts testings only. A participant with two testings and five run events gives 2, both as
      // the result and in the record.
      const auto removed =
          static_cast<std::int64_t>(work.exec_prepared("delete_participant", study, participant).affected_rows());
      // Their runs go too, so that progress no longer counts them.
      work.exec_prepared("delete_participant_runs", study, participant);
      // Written even when nothing was removed, with a count of 0.
      work.exec_prepared("insert_withdrawal", study, participant, researcher, removed);
      return removed;
    });
  }

  // Kind and key form the primary key, so at most one row comes for the name and one for the
  // address. A kind without a row keeps the values LoginFailures starts with.
  LoginFailures FailedLoginsOf(const std::string& name, const std::string& address) override {
    return Transact([&](pqxx::work& work) {
      LoginFailures failures;
      for (const auto& row : work.exec_prepared("select_failed_logins", name, address)) {
        FailedLogins& of = row[0].as<std::string>() == "name" ? failures.name : failures.address;
        of.count = row[1].as<std::int64_t>();
        of.last = row[2].as<std::int64_t>();
      }
      return failures;
    });
  }

  // Clears out before it counts. Counted first, a new name's single failure could be deleted again
  // by the second statement when the table is full. The upsert starts a row at 1 or adds 1, and
  // keeps the later of the two times, so a call with an earlier time cannot move it back.
  void CountFailedLogin(const std::string& name, const std::string& address, std::int64_t time,
                        const LoginMemory& memory) override {
    Transact([&](pqxx::work& work) {
      work.exec_prepared("delete_old_failed_logins", memory.forgotten);
      // Deletes only when at least memory.kept rows remain, and then only names with few failures,
      // never addresses. With kept 1000 and fewest 2, a table of 1000 rows loses the names that
      // failed once or twice; one of 999 loses none.
      work.exec_prepared("delete_few_failed_logins", memory.fewest, memory.kept);
      return work.exec_prepared("count_failed_logins", name, address, time).affected_rows();
    });
  }

  // Clears the name's count alone; failures counted against an address stay until they are old
  // enough for CountFailedLogin to delete.
  void ForgetFailedLogins(const std::string& name) override {
    Transact([&](pqxx::work& work) { return work.exec_prepared("delete_failed_logins_of", name).affected_rows(); });
  }

  // In the order they were recorded. The last field is the number of testings removed at the time,
  // as Withdraw wrote it.
  std::vector<Withdrawal> Withdrawals(std::int64_t study) override {
    return Transact([&](pqxx::work& work) {
      std::vector<Withdrawal> withdrawals;
      for (const auto& row : work.exec_prepared("select_withdrawals", study))
        withdrawals.push_back(
            {row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(), row[3].as<std::int64_t>()});
      return withdrawals;
    });
  }

 private:
  // Read while the study's row is locked, so closed cannot change before the batch's transaction
  // ends.
  struct LockedLink {
    std::int64_t study = 0;
    bool personal = false;
    bool closed = false;
  };

  // What a batch's testings meet in the database, and then what the batch adds.
  struct Batch {
    // By token; an unknown one is missing.
    std::map<std::string, LockedLink> links;
    // Each study's last number.
    std::map<std::int64_t, std::int64_t> last;
    // Numbers by study and key.
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> known;
    // Personal links that hold a testing.
    std::set<std::string> taken;
  };

  // The testings to insert, column by column.
  struct NewRows {
    // The same position in each of the eight arrays belongs to one testing, so Add must append
    // exactly one element to every one of them.
    PostgresArray studies, numbers, keys, links, participants, ratings, logs, sources;
    void Add(std::int64_t study, std::int64_t number, const std::string& token, const NewTesting& testing) {
      studies.Add(study);
      numbers.Add(number);
      keys.Add(testing.key);
      links.Add(token);
      participants.Add(testing.participant);
      ratings.Add(testing.ratings);
      // A missing log line still takes its place as NULL; left out, it would shift the later logs
      // onto the wrong testings.
      logs.AddOrNull(testing.logLine);
      sources.Add(testing.source);
    }
  };

  // Locks the studies behind the batch's tokens until the transaction ends. A batch of another
  // connection that shares a study waits here, then reads the counter the first one committed, so
  // the two never give the same number.
  static Batch LockLinks(pqxx::work& work, std::span<const LinkedTesting> testings) {
    std::set<std::string_view> tokens;
    PostgresArray sent;
    // Each token is sent once, however many testings use it. The set holds views of the callers'
    // strings, which outlast this function.
    for (const LinkedTesting& testing : testings)
      if (tokens.insert(*testing.token).second) sent.Add(*testing.token);
    Batch batch;
    for (const auto& row : work.exec_prepared("lock_links", sent.Text())) {
      const auto study = row[1].as<std::int64_t>();
      batch.links[row[0].as<std::string>()] = {study, LinkKindFromName(row[2].as<std::string>()) == LinkKind::Personal,
                                               row[4].as<bool>()};
      // Two links of one study write the same number twice, as both rows show the one locked
      // counter.
      batch.last[study] = row[3].as<std::int64_t>();
    }
    return batch;
  }

  // Fills known and taken, and needs the links that LockLinks has put into batch. Rows that match
  // twice, as when a batch repeats a key, merely set the same entry again.
  static void ReadStored(pqxx::work& work, std::span<const LinkedTesting> testings, Batch& batch) {
    PostgresArray studies, keys, personal;
    for (const LinkedTesting& testing : testings) {
      const auto link = batch.links.find(*testing.token);
      // A token without a link has no study to ask about; StoreTestings answers it with
      // UnknownLink.
      if (link == batch.links.end()) continue;
      // Study and key are paired by position in the query, so both are added for each testing.
      studies.Add(link->second.study);
      keys.Add(testing.testing->key);
      if (link->second.personal) personal.Add(*testing.token);
    }
    if (studies.Empty()) return;
    for (const auto& row : work.exec_prepared("select_known", studies.Text(), keys.Text()))
      batch.known[{row[0].as<std::int64_t>(), row[1].as<std::string>()}] = row[2].as<std::int64_t>();
    // Only personal links are limited to one testing, so a batch of open links saves this query.
    if (personal.Empty()) return;
    for (const auto& row : work.exec_prepared("select_taken", personal.Text()))
      batch.taken.insert(row[0].as<std::string>());
  }

  // A text that may be null, as libpqxx passes one: a pointer, null for none.
  static const char* Nullable(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

  // A connection of the pool for as long as it lives.
  class Lease {
   public:
    // Waits without a time limit until a connection is idle. The condition is tested again at each
    // wake-up, as a thread can wake without cause or find the connection gone to another.
    explicit Lease(PostgresStore& store) : store_(store) {
      std::unique_lock lock(store_.mutex_);
      store_.returned_.wait(lock, [this] { return !store_.idle_.empty(); });
      connection_ = store_.idle_.back();
      store_.idle_.pop_back();
    }
    // Runs on an exception too, so a failed transaction does not shrink the pool.
    ~Lease() {
      {
        const std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(connection_);
      }
      // Called after the lock is released, so the woken thread need not wait for it. One
      // connection came back, so one waiter is enough.
      store_.returned_.notify_one();
    }
    // A copy would return the same connection twice, and two threads could then be given it.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pqxx::connection& Connection() { return *connection_; }

   private:
    PostgresStore& store_;
    pqxx::connection* connection_ = nullptr;
  };

  // Runs work in a transaction of its own, committed when it returns; a
  // transaction left by a return before its end or by an exception is rolled back.
  // A connection that PostgreSQL's restart broke fails the transaction under way
  // (so its request is answered 5xx and sent again); libpqxx 6 makes it anew at
  // its next transaction and prepares its statements again as they are used.
  template <typename Work>
  std::invoke_result_t<Work&, pqxx::work&> Transact(Work&& work) {
    // Declared before the transaction and so destroyed after it: a rollback is finished before
    // another thread can lease the connection.
    Lease lease(*this);
    pqxx::work transaction(lease.Connection());
    auto result = work(transaction);
    // Reached only when the lambda returned; an exception skips it, and the transaction's
    // destructor rolls back.
    transaction.commit();
    return result;
  }

  // Runs all steps still due in one transaction. PostgreSQL rolls back changes of tables as well,
  // so a failing step leaves both the old schema and the old version.
  static void Migrate(pqxx::connection& connection) {
    pqxx::work work(connection);
    // Held until the transaction ends, by commit or rollback. A second server starting meanwhile
    // waits here, then reads the version the first has recorded and finds no step left.
    work.exec_params("SELECT pg_advisory_xact_lock($1)", MigrationLock);
    work.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
    // A new database has no row and counts as version 0, which makes every step due.
    const auto version = work.exec1("SELECT coalesce(max(version), 0) FROM schema_version")[0].as<std::int64_t>();
    // A higher version than this program has steps for means tables it does not know, so it stops
    // before changing anything.
    if (version > static_cast<std::int64_t>(Migrations.size()))
      throw std::runtime_error("the database was made by a newer vizora-server (schema version " +
                               std::to_string(version) + ")");
    // The version is the number of steps applied, and so the index of the next one: at version 4,
    // the steps at indexes 4 and 5 run and are recorded as 5 and 6. A new step therefore belongs
    // at the end of Migrations; an edit to an earlier one would not reach databases that have it.
    for (auto step = static_cast<std::size_t>(version); step < Migrations.size(); ++step) {
      work.exec(std::string(Migrations[step]));
      // Replaces the old version, so the table holds a single row.
      work.exec("DELETE FROM schema_version");
      work.exec_params("INSERT INTO schema_version (version) VALUES ($1)", static_cast<std::int64_t>(step + 1));
    }
    work.commit();
  }

  // Owns the connections; unchanged once the constructor is done, so it is read without the mutex.
  std::vector<std::unique_ptr<pqxx::connection>> pool_;
  // Guards idle_. It is held only while a connection is taken or returned, not during a query.
  std::mutex mutex_;
  std::condition_variable returned_;
  // Connections no Lease holds. The last one returned is the first given out.
  std::vector<pqxx::connection*> idle_;
};

}  // namespace

// Connects and migrates before it returns, so the caller gets a store ready for use or an
// exception.
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection) {
  return std::make_unique<PostgresStore>(connection);
}

}  // namespace server
