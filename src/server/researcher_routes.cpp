/*
 * Answers the researcher's side of the HTTP API: sessions, studies, links, shares, downloads and
 * withdrawals. SetUpResearcherRoutes binds each path to a handler; all but login and logout go
 * through WithSession, which turns the cookie into a Researcher, and the routes of one study also
 * through OfStudy, which checks that the researcher may see it. The handlers behind them can take
 * both for granted and check only their own input, answering a bad one with an error and an early
 * return. The routes share one ResearcherSide, which holds the store, the login throttle and the
 * public address.
 */
#include "server/researcher_routes.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>

#include "pictures/portrait_set.h"
#include "results/archive_file.h"
#include "results/chart_file.h"
#include "results/export.h"
#include "results/participant_code.h"
#include "results/profile_chart.h"
#include "server/base64.h"
#include "server/create_study.h"
#include "server/download_name.h"
#include "server/json_reply.h"
#include "server/link_address.h"
#include "server/password.h"
#include "server/request_origin.h"
#include "server/session_cookie.h"
#include "server/store_text.h"
#include "server/study_data.h"
#include "server/study_export.h"
#include "server/study_progress.h"
#include "server/study_server.h"
#include "server/token.h"
#include "vizora/scoring/profile.h"

namespace server {

namespace {

using Json = nlohmann::json;

// The limits on texts count bytes. The error texts below repeat these numbers (200 bytes, 16 KiB,
// 1000 links), so a change here has to be made there as well.
constexpr std::size_t NameLimit = 200;
constexpr std::size_t PasswordLimit = 1024;
constexpr std::size_t StudyTextLimit = 16 * 1024;
constexpr int PersonalLinksAtOnce = 1000;
// At most 18 digits, so that std::stoll in OfStudy cannot overflow: the largest,
// 999999999999999999, is below the 64-bit limit of about 9.2e18. The id is the first group; a
// route that appends a group of its own reads it as the second.
constexpr const char* Study = R"(/api/v1/studies/(\d{1,18}))";

// Wall-clock seconds, in which the sessions' ends are given to the store. The login throttle
// counts by LoginThrottle::Clock instead, and the two must not be mixed.
std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The store is asked by the digest of the cookie's token, not by the token, just as LogIn stores
// it. Nothing when the Cookie header yields no token.
std::optional<std::string> SessionDigestOf(const httplib::Request& req) {
  const auto token = SessionTokenOf(req.get_header_value("Cookie"));
  if (!token) return std::nullopt;
  return SessionDigest(*token);
}

// The headers are kept in locals because RequestOrigin holds only views, which must stay valid
// during the call. A missing header comes as an empty string, which the check reads as absent. The
// server:: is needed, since this function hides the one of the same name outside.
bool FromThisSite(const ResearcherSide& side, const httplib::Request& req) {
  const std::string origin = req.get_header_value("Origin");
  const std::string fetchSite = req.get_header_value("Sec-Fetch-Site");
  const std::string host = req.get_header_value("Host");
  return server::FromThisSite({origin, fetchSite, host}, side.publicOrigin);
}

// A text of the body: nothing when it is missing, not text, or longer than limit.
std::optional<std::string> TextOf(const Json& body, const char* field, std::size_t limit) {
  const auto found = body.find(field);
  if (found == body.end() || !found->is_string()) return std::nullopt;
  auto text = found->get<std::string>();
  // Bytes, not letters: a name of 150 Cyrillic letters takes 300 bytes in UTF-8 and is over
  // NameLimit.
  if (text.size() > limit) return std::nullopt;
  return text;
}

// The body as a JSON object; nothing for anything else.
std::optional<Json> ObjectOf(const httplib::Request& req) {
  // The last argument turns exceptions off, so malformed text gives a discarded value instead of a
  // throw. An array or a bare number parses but is refused as well, since the handlers look fields
  // up by name.
  Json body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

using ResearcherHandler = std::function<void(const Researcher&, const httplib::Request&, httplib::Response&)>;

// A route of a researcher's session: 401 without one, and a change of state
// refused when it comes from another site.
httplib::Server::Handler WithSession(const std::shared_ptr<ResearcherSide>& side, bool changesState,
                                     ResearcherHandler handler) {
  // The closure keeps its own shared_ptr, so the side lives at least as long as the route that
  // uses it.
  return [side, changesState, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    // Asked before the session, so that a request from another site is refused without a call to
    // the store.
    if (changesState && !FromThisSite(*side, req)) return SendError(res, 403, "a request from another site is refused");
    const auto digest = SessionDigestOf(req);
    // Without a digest the store is not asked; a missing cookie and a session the store does not
    // return end in the same 401.
    const auto researcher = digest ? side->store.SessionResearcher(*digest, Now()) : std::nullopt;
    if (!researcher) return SendError(res, 401, "a researcher's session is needed; log in");
    // Set before the handler runs, so that no handler has to remember it: the answers hold a
    // researcher's data, which no cache should keep.
    res.set_header("Cache-Control", "no-store");
    handler(*researcher, req, res);
  };
}

using StudyHandler = std::function<void(const Researcher&, std::int64_t, const httplib::Request&, httplib::Response&)>;

// A route of one study, the first match of its path: a study the researcher was
// not given is not found, as one that does not exist.
httplib::Server::Handler OfStudy(const std::shared_ptr<ResearcherSide>& side, bool changesState, StudyHandler handler) {
  return WithSession(side, changesState,
                     [side, handler = std::move(handler)](const Researcher& researcher, const httplib::Request& req,
                                                          httplib::Response& res) {
                       // Relies on each path registered through OfStudy beginning with Study,
                       // whose group is the id; a pattern with another group before it would pass
                       // the wrong number.
                       const std::int64_t study = std::stoll(req.matches[1]);
                       if (!side->store.MaySee(researcher.id, study)) return SendError(res, 404, "no such study");
                       handler(researcher, study, req, res);
                     });
}

// The order matters: first the origin and the form of the body, then the throttle, and the
// password only after that, so that a login that still has to wait costs no password check.
// Success is a 204 whose cookie carries the session.
void LogIn(ResearcherSide& side, const httplib::Request& req, httplib::Response& res) {
  if (!FromThisSite(side, req)) return SendError(res, 403, "a request from another site is refused");
  const auto body = ObjectOf(req);
  const auto name = body ? TextOf(*body, "name", NameLimit) : std::nullopt;
  const auto password = body ? TextOf(*body, "password", PasswordLimit) : std::nullopt;
  if (!name || !password) return SendError(res, 400, "a login is {\"name\": …, \"password\": …}");

  const auto now = LoginThrottle::Clock::now();
  // The wait is looked up by both the name and the remote address, and holds even for the right
  // password. With 30 s left, the answer is a 429 with Retry-After: 30.
  if (const auto wait = side.throttle.WaitLeft(*name, req.remote_addr, now); wait.count() > 0) {
    res.set_header("Retry-After", std::to_string(wait.count()));
    return SendError(res, 429, "too many failed logins; try again in " + std::to_string(wait.count()) + " s");
  }
  const auto hash = side.store.PasswordHashOf(*name);
  // An unknown name goes the way of a wrong password: a check, a failure noted with the throttle
  // and the same 401, so that the answer does not tell which names exist.
  const bool matches = hash ? PasswordMatches(*password, *hash) : NoOnesPasswordMatches(*password);
  if (!matches) {
    // The wait runs from the answer, since the check itself takes a while.
    side.throttle.Failed(*name, req.remote_addr, LoginThrottle::Clock::now());
    return SendError(res, 401, "the name or the password is wrong");
  }
  side.throttle.Succeeded(*name);
  // Each login clears away the sessions that have ended, whoever's they were.
  side.store.EndExpiredSessions(Now());
  // The token itself goes only into the cookie; the store gets its digest and the second at which
  // the session ends. The cast brings SessionLifetime to the seconds that Now() counts in.
  const std::string token = NewToken();
  side.store.AddSession(*name, SessionDigest(token),
                        Now() + std::chrono::duration_cast<std::chrono::seconds>(SessionLifetime).count());
  res.set_header("Set-Cookie", SessionCookie(token, side.secure));
  res.set_header("Cache-Control", "no-store");
  res.status = 204;
}

// Does not go through WithSession, so that logging out without a session is no error: the cookie
// is replaced and the answer is 204 either way. For the same reason it has to check the origin
// itself.
void LogOut(ResearcherSide& side, const httplib::Request& req, httplib::Response& res) {
  if (!FromThisSite(side, req)) return SendError(res, 403, "a request from another site is refused");
  if (const auto digest = SessionDigestOf(req)) side.store.EndSession(*digest);
  res.set_header("Set-Cookie", EndedSessionCookie(side.secure));
  res.status = 204;
}

// The shape shared by the list of studies and the page of one study, to which ShowStudy adds its
// further fields; a field added here appears in both.
Json StudyJson(const StudySummary& study) {
  return Json{{"id", study.id},           {"name", study.name},         {"lang", study.lang},
              {"created", study.created}, {"testings", study.testings}, {"closed", study.closed}};
}

// Searches the researcher's own list, so a study that is not on it gives nothing even if it
// exists. ShowStudy makes a 404 of that, StudyName a fallback name.
std::optional<StudySummary> SummaryOf(Store& store, const Researcher& researcher, std::int64_t study) {
  for (auto& summary : store.StudiesOf(researcher.id))
    if (summary.id == study) return summary;
  return std::nullopt;
}

// A study's own name: some text, without control characters.
bool IsStudyName(const std::string& name) {
  if (name.empty()) return false;
  // Compared as unsigned, because the bytes of a letter such as é (0xC3 0xA9 in UTF-8) are
  // negative where char is signed and would count as below 0x20.
  for (const char byte : name)
    if (const auto c = static_cast<unsigned char>(byte); c < 0x20 || c == 0x7F) return false;
  return true;
}

// The largest portrait file and texts, in base64, with the study's other texts.
static_assert((pictures::MostPortraitFileBytes + OwnTextsLimit + 2) / 3 * 4 + RequestBodyLimit <= StudyRequestLimit);

// The study's data set: the shipped one of its language, or one's own portrait
// file and texts, both given in base64 and checked as the picture tool checks
// them; the reason when they are refused.
std::variant<DataSet, std::string> DataSetOf(const Json& body, const std::string& lang) {
  // Either field alone is enough to leave the shipped set: a body with only "pictures" is refused
  // below for want of "texts", rather than half of it being silently ignored.
  if (!body.contains("pictures") && !body.contains("texts")) return ShippedDataSet(lang);
  const auto picturesText = TextOf(body, "pictures", StudyRequestLimit);
  const auto textsText = TextOf(body, "texts", StudyRequestLimit);
  const auto pictureBytes = picturesText ? DecodeBase64(*picturesText) : std::nullopt;
  const auto textBytes = textsText ? DecodeBase64(*textsText) : std::nullopt;
  if (!pictureBytes || !textBytes)
    return std::string("one's own data set is \"pictures\" and \"texts\", both in base64");
  // The sizes are judged on the decoded bytes. StudyRequestLimit above bounds only the base64
  // text, which is a third longer: 300 bytes take 400 characters.
  if (pictureBytes->size() > pictures::MostPortraitFileBytes)
    return std::string("Vizora.PIC is longer than its 50 records can be");
  if (textBytes->size() > OwnTextsLimit) return std::string("Vizora.txt is larger than 256 KiB");
  return CheckedDataSet("Vizora.PIC", *pictureBytes, "Vizora.txt", *textBytes);
}

bool IsWebAddress(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// Name, language, data set and texts are all checked before the first call to the store, so that a
// refused body leaves no half-made study behind. A new field should be checked above
// CreateOpenStudy as well.
void CreateStudy(ResearcherSide& side, const Researcher& researcher, const httplib::Request& req,
                 httplib::Response& res) {
  const auto body = ObjectOf(req);
  if (!body) return SendError(res, 400, "a study is {\"name\": …, \"lang\": \"en\" or \"ru\"}");
  const auto name = TextOf(*body, "name", NameLimit);
  if (!name || !IsStudyName(*name))
    return SendError(res, 400, "a study's name is some text of at most 200 bytes, without control characters");
  // A missing lang means en, but one that is present and not a text, or longer than two bytes, is
  // refused rather than replaced by the default.
  const auto lang = body->contains("lang") ? TextOf(*body, "lang", 2) : std::optional<std::string>("en");
  if (!lang || (*lang != "en" && *lang != "ru")) return SendError(res, 400, "a study's lang is en or ru");
  auto data = DataSetOf(*body, *lang);
  if (const auto* refusal = std::get_if<std::string>(&data)) return SendError(res, 400, *refusal);
  NewStudy study{*name, *lang, std::move(std::get<DataSet>(data)), std::nullopt, std::nullopt, std::nullopt};
  // Each pair ties a field of the body to the member it fills. A field that is missing, null or an
  // empty text leaves its member without a value, while a number or a text over the limit is a 400
  // that names the field.
  for (const auto& [field, text] : {std::pair{"consent", &study.consent}, std::pair{"closing", &study.closing},
                                    std::pair{"completion_url", &study.completionUrl}}) {
    if (!body->contains(field) || (*body)[field].is_null()) continue;
    *text = TextOf(*body, field, StudyTextLimit);
    if (!*text) return SendError(res, 400, std::string(field) + " is a text of at most 16 KiB");
    if (text->value().empty()) text->reset();
  }
  if (study.completionUrl && !IsWebAddress(*study.completionUrl))
    return SendError(res, 400, "a completion address of http:// or https:// is expected");

  const auto opened = CreateOpenStudy(side.store, study);
  // CreateOpenStudy is not told who makes the study; this share gives it to its maker, who would
  // otherwise get OfStudy's 404 for it.
  side.store.ShareStudy(opened.id, researcher.name);
  SendJson(res, 201, Json{{"id", opened.id}, {"link", LinkAddress(side.publicUrl, LinkKind::Open, opened.openToken)}});
}

// Both lists start as arrays, so that a study without testings gives [] and not null, which a
// default Json would be.
Json ProgressJson(const StudyProgress& progress) {
  Json days = Json::array(), participants = Json::array();
  for (const auto& day : progress.byDay)
    days.push_back({{"day", day.day}, {"stored", day.stored}, {"started", day.started}, {"aborted", day.aborted}});
  for (const auto& participant : progress.byParticipant)
    participants.push_back({{"participant", participant.participant},
                            {"stored", participant.stored},
                            {"started", participant.started},
                            {"aborted", participant.aborted}});
  return Json{{"stored", progress.stored},
              {"started", progress.started},
              {"aborted", progress.aborted},
              {"by_day", days},
              {"by_participant", participants}};
}

void ShowStudy(ResearcherSide& side, const Researcher& researcher, std::int64_t study, httplib::Response& res) {
  const auto summary = SummaryOf(side.store, researcher, study);
  // OfStudy has let the request through, but the summary comes from a separate call to the store
  // and may still be empty; StudyJson below needs one.
  if (!summary) return SendError(res, 404, "no such study");
  Json links = Json::array();
  for (const auto& link : side.store.Links(study))
    links.push_back({{"kind", LinkKindName(link.kind)},
                     {"address", LinkAddress(side.publicUrl, link.kind, link.token)},
                     {"state", LinkStateJson(link.state)}});
  Json withdrawals = Json::array();
  for (const auto& withdrawal : side.store.Withdrawals(study))
    withdrawals.push_back({{"participant", withdrawal.participant},
                           {"researcher", withdrawal.researcher},
                           {"time", withdrawal.time},
                           {"testings", withdrawal.testings}});
  // Each testing as the exports number it, with the code it was sent for, which
  // the exports give only from its log line.
  const auto testings = side.store.Testings(study);
  Json rows = Json::array();
  // Counts from 1 in the order the store returns the testings: the third row is testing 3, the
  // number that Chart takes from its address. Both depend on Testings keeping one order.
  std::int64_t record = 0;
  for (const auto& testing : testings)
    rows.push_back({{"testing", ++record}, {"participant", testing.participant}, {"arrived", testing.arrived}});
  Json body = StudyJson(*summary);
  body["links"] = links;
  body["rows"] = rows;
  // Worked out from the same list as the rows, so that the two agree within one answer even if a
  // testing arrives meanwhile.
  body["progress"] = ProgressJson(ProgressOf(testings, side.store.RunEvents(study)));
  body["withdrawals"] = withdrawals;
  SendJson(res, 200, body);
}

void MakeLinks(ResearcherSide& side, std::int64_t study, const httplib::Request& req, httplib::Response& res) {
  const auto body = ObjectOf(req);
  // The empty iterator only gives both branches one type; the test of !body comes first below, so
  // it is never compared or read.
  const auto count = body ? body->find("personal") : Json::const_iterator();
  if (!body || count == body->end() || !count->is_number_integer() || count->get<int>() < 1 ||
      count->get<int>() > PersonalLinksAtOnce)
    return SendError(res, 400, "links are {\"personal\": N}, N from 1 to 1000");
  Json links = Json::array();
  // Each token is given to the store before its address joins the answer, so that no address is
  // handed out for a link not yet added. {"personal": 3} gives three tokens and a 201 with three
  // addresses.
  for (int i = 0; i < count->get<int>(); ++i) {
    const std::string token = NewToken();
    side.store.AddLink(study, LinkKind::Personal, token);
    links.push_back(LinkAddress(side.publicUrl, LinkKind::Personal, token));
  }
  SendJson(res, 201, Json{{"links", links}});
}

// OfStudy has already settled that the study can be seen, so a false from ShareStudy is read as an
// unknown name, and this 404 speaks of the researcher, not of the study.
void Share(ResearcherSide& side, std::int64_t study, const httplib::Request& req, httplib::Response& res) {
  const auto body = ObjectOf(req);
  const auto name = body ? TextOf(*body, "name", NameLimit) : std::nullopt;
  if (!name) return SendError(res, 400, "a share is {\"name\": …}");
  if (!side.store.ShareStudy(study, *name)) return SendError(res, 404, "there is no researcher " + *name);
  res.status = 204;
}

// Serves only to name downloads, so a summary that is not found gives a plain word instead of
// failing the download.
std::string StudyName(ResearcherSide& side, const Researcher& researcher, std::int64_t study) {
  const auto summary = SummaryOf(side.store, researcher, study);
  return summary ? summary->name : "study";
}

void Download(httplib::Response& res, const std::string& bytes, const std::string& type, const std::string& studyName,
              const std::string& what) {
  res.set_header("Content-Disposition", DownloadDisposition(studyName, what));
  res.set_content(bytes, type);
}

// The export's options from the download's address: testings.csv or .json, with
// ?log=1 for the log's columns, ?shape=long for a row a portrait, ?numbers=exact
// for the exact reals; nothing for any other value.
std::optional<results::ExportOptions> ExportOptionsOf(const httplib::Request& req) {
  results::ExportOptions options;
  // The route's pattern lets only csv and json through, so whatever is not json is csv.
  options.format = req.matches[2] == "json" ? results::ExportFormat::Json : results::ExportFormat::Csv;
  // A missing parameter counts as the plain value: shape=wide or no shape gives false, shape=long
  // true, and shape=tall nothing, which refuses the whole download rather than falling back to a
  // default.
  const auto param = [&req](const char* name, const char* plain, const char* other) -> std::optional<bool> {
    const std::string value = req.get_param_value(name);
    if (value.empty() || value == plain) return false;
    if (value == other) return true;
    return std::nullopt;
  };
  const auto log = param("log", "0", "1"), longRows = param("shape", "wide", "long"),
             exact = param("numbers", "plain", "exact");
  if (!log || !longRows || !exact) return std::nullopt;
  options.log = *log;
  options.shape = *longRows ? results::ExportShape::Long : results::ExportShape::Wide;
  options.numbers = *exact ? results::ExportNumbers::Exact : results::ExportNumbers::Plain;
  return options;
}

void ExportTestings(ResearcherSide& side, const Researcher& researcher, std::int64_t study, const httplib::Request& req,
                    httplib::Response& res) {
  const auto options = ExportOptionsOf(req);
  if (!options) return SendError(res, 400, "a download takes log=1, shape=wide or long, numbers=plain or exact");
  // The export is written to memory in full before the answer is filled. The warnings have a
  // stream of their own, so that they cannot mix with the file's bytes.
  std::ostringstream out, warnings;
  ExportStudy(side.store, study, *options, out, warnings);
  const std::string format = req.matches[2];
  // The long shape gets its own file name, so that both shapes of one study can be kept side by
  // side: shape=long as JSON ends in testings-long.json.
  const std::string what = options->shape == results::ExportShape::Long ? "testings-long." : "testings.";
  Download(res, out.str(), format == "json" ? "application/json" : "text/csv; charset=utf-8",
           StudyName(side, researcher, study), what + format);
}

// The chart is drawn anew on each request: the testing's stored digits become a record, the record
// a profile, and the profile an SVG.
void Chart(ResearcherSide& side, std::int64_t study, const httplib::Request& req, httplib::Response& res) {
  const auto testings = side.store.Testings(study);
  const std::size_t number = std::stoull(req.matches[2]);
  // Zero has to be refused here, since number - 1 would wrap round to the largest size_t. With 5
  // testings, 1 to 5 pass, and testing 5 is at index 4.
  if (number < 1 || number > testings.size()) return SendError(res, 404, "no such testing");
  const auto record = results::RecordFromDigits(testings[number - 1].ratings);
  if (!record) return SendError(res, 404, "the testing's ratings cannot be scored");
  vizora::Profile profile;
  vizora::ComputeProfile(*record, profile);
  res.set_content(results::ChartSvg(results::ProfileChart(profile, "Profile of testing " + std::to_string(number))),
                  "image/svg+xml");
}

// The code is whatever text the path held, so it is checked before it reaches the store. The
// researcher's name goes along with it, as ShowStudy lists a researcher for each withdrawal.
void Withdraw(ResearcherSide& side, const Researcher& researcher, std::int64_t study, const httplib::Request& req,
              httplib::Response& res) {
  const std::string participant = req.matches[2];
  if (!results::ParticipantCodeProblem(participant).empty()) return SendError(res, 400, "no such participant code");
  SendJson(res, 200, Json{{"removed", side.store.Withdraw(study, participant, researcher.name)}});
}

}  // namespace

ResearcherSide::ResearcherSide(Store& theStore, const std::string& address)
    : store(theStore),
      publicUrl(address),
      publicOrigin(OriginOf(address)),
      secure(address.starts_with("https://")),
      throttle(theStore) {}

// Login and logout are registered bare, since neither can require a session; both call
// FromThisSite themselves. A new route that needs a researcher belongs in WithSession, and one
// that names a study in OfStudy.
void SetUpResearcherRoutes(httplib::Server& http, const std::shared_ptr<ResearcherSide>& side) {
  http.Post("/api/v1/login", [side](const httplib::Request& req, httplib::Response& res) { LogIn(*side, req, res); });
  http.Post("/api/v1/logout", [side](const httplib::Request& req, httplib::Response& res) { LogOut(*side, req, res); });
  http.Get("/api/v1/session",
           WithSession(side, false, [](const Researcher& researcher, const httplib::Request&, httplib::Response& res) {
             SendJson(res, 200, Json{{"name", researcher.name}});
           }));

  http.Get(
      "/api/v1/studies",
      WithSession(side, false, [side](const Researcher& researcher, const httplib::Request&, httplib::Response& res) {
        Json studies = Json::array();
        for (const auto& study : side->store.StudiesOf(researcher.id)) studies.push_back(StudyJson(study));
        SendJson(res, 200, studies);
      }));
  http.Post("/api/v1/studies",
            WithSession(side, true,
                        [side](const Researcher& researcher, const httplib::Request& req, httplib::Response& res) {
                          CreateStudy(*side, researcher, req, res);
                        }));

  // httplib matches a pattern against the whole path, so the bare study route does not catch the
  // longer ones registered after it.
  const std::string study = Study;
  http.Get(study, OfStudy(side, false,
                          [side](const Researcher& researcher, std::int64_t id, const httplib::Request&,
                                 httplib::Response& res) { ShowStudy(*side, researcher, id, res); }));
  http.Post(study + "/links", OfStudy(side, true,
                                      [side](const Researcher&, std::int64_t id, const httplib::Request& req,
                                             httplib::Response& res) { MakeLinks(*side, id, req, res); }));
  http.Post(study + "/shares", OfStudy(side, true,
                                       [side](const Researcher&, std::int64_t id, const httplib::Request& req,
                                              httplib::Response& res) { Share(*side, id, req, res); }));
  http.Get(study + R"(/testings\.(csv|json))",
           OfStudy(side, false,
                   [side](const Researcher& researcher, std::int64_t id, const httplib::Request& req,
                          httplib::Response& res) { ExportTestings(*side, researcher, id, req, res); }));
  http.Get(study + R"(/testings/(\d{1,18})/chart\.svg)",
           OfStudy(side, false,
                   [side](const Researcher&, std::int64_t id, const httplib::Request& req, httplib::Response& res) {
                     Chart(*side, id, req, res);
                   }));
  http.Get(
      study + R"(/VIZORA\.DAT)",
      OfStudy(side, false,
              [side](const Researcher& researcher, std::int64_t id, const httplib::Request&, httplib::Response& res) {
                Download(res, StudyArchive(side->store.Testings(id)), "application/octet-stream",
                         StudyName(*side, researcher, id), "VIZORA.DAT");
              }));
  http.Get(
      study + R"(/vizora-log\.jsonl)",
      OfStudy(side, false,
              [side](const Researcher& researcher, std::int64_t id, const httplib::Request&, httplib::Response& res) {
                Download(res, StudyLog(side->store.Testings(id)), "application/jsonl", StudyName(*side, researcher, id),
                         "vizora-log.jsonl");
              }));
  // The true is what brings in the check for another site's requests. Each route here that writes
  // to a study passes it, and a new one must too.
  http.Post(
      study + "/close",
      OfStudy(side, true, [side](const Researcher&, std::int64_t id, const httplib::Request&, httplib::Response& res) {
        side->store.CloseStudy(id);
        res.status = 204;
      }));
  // The group takes any characters, slashes included, so that a malformed code reaches Withdraw
  // and gets its 400 instead of missing the route.
  http.Delete(study + "/participants/(.+)",
              OfStudy(side, true,
                      [side](const Researcher& researcher, std::int64_t id, const httplib::Request& req,
                             httplib::Response& res) { Withdraw(*side, researcher, id, req, res); }));
}

}  // namespace server
