#pragma once

#include <optional>
#include <span>
#include <string>

#include "results/export.h"

namespace results {

// A testing as a store holds it: its record and its log line, if it has one.
struct HeldTesting {
  vizora::AnswerRecord record{};
  std::optional<LoggedTesting> logged;
};

// Testings held in memory (a study server's, taken from its database), numbered
// from 1 in the order given, and the runs begun and not stored; a testing's rows
// take the station's id from its log line, else the one given here.
class HeldTestings final : public ExportSource {
 public:
  HeldTestings(std::string stationId, std::span<const HeldTesting> testings, std::span<const LoggedAborted> aborted)
      : stationId_(std::move(stationId)), testings_(testings), aborted_(aborted) {}

  std::string StationId() const override { return stationId_; }
  bool NextRecord(vizora::AnswerRecord& record) override;
  const LoggedTesting* LoggedLine(std::int64_t testing) override;
  void FinishLog() override {}
  void EachAborted(const std::function<void(const LoggedAborted&)>& take) override;

 private:
  std::string stationId_;
  std::span<const HeldTesting> testings_;
  std::span<const LoggedAborted> aborted_;
  std::size_t next_ = 0;
};

}  // namespace results
