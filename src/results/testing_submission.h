#pragma once

#include <string>

#include "results/research_log.h"
#include "vizora/scoring/answer_record.h"

namespace results {

// What a station sends the study server for one stored testing, as JSON: its key,
// the participant code of its log line, its ratings (a well-formed record's 48
// digits) and its log line as `vizora-archive export --log` joins it. A line
// without the station's id gets the directory's, as the export gives it; a testing
// without a line, or with a recovered one whose facts were lost, sends an empty log.
std::string SubmissionBody(const std::string& key, const vizora::AnswerRecord& record, const LoggedTesting* logged,
                           const std::string& stationId);

}  // namespace results
