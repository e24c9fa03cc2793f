// Scoring and the archive tool: the export's profiles at least a million a second
// on one core (the program's plain scoring, measured beside them, has no goal of
// its own but the whole testing's); a million testings exported to CSV within a second, to JSON within twice that a
// testing (plain numbers; the exact ones measured beside them); the long CSV of a
// million testings, 48 million rows, measured; one testing of a million shown
// within 10 milliseconds. The archive of
// a million random testings is written once, into a temporary folder.

#include <benchmark/benchmark.h>

#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

#include "results/archive_source.h"
#include "results/export.h"
#include "results/fast_profile.h"
#include "support/temp_folder.h"
#include "vizora/scoring/profile.h"
#include "vizora/scoring/score_table.h"

namespace {

constexpr int MillionTestings = 1'000'000;

vizora::AnswerRecord RandomRecord(std::mt19937& random) {
  vizora::AnswerRecord record{};
  for (auto& rating : record) rating = static_cast<std::uint8_t>(1 + random() % 5);
  return record;
}

void Profiles(benchmark::State& state, void (*compute)(const vizora::AnswerRecord&, vizora::Profile&)) {
  std::mt19937 random(7);
  std::vector<vizora::AnswerRecord> records(1024);
  for (auto& record : records) record = RandomRecord(random);
  vizora::Profile profile;
  std::size_t i = 0;
  for (auto _ : state) {
    compute(records[i++ % records.size()], profile);
    benchmark::DoNotOptimize(profile);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ComputeProfile(benchmark::State& state) { Profiles(state, vizora::ComputeProfile); }
void BM_ComputeFastProfile(benchmark::State& state) { Profiles(state, results::ComputeFastProfile); }

const std::filesystem::path& MillionArchive() {
  static const testing_support::TempFolder folder;
  static const std::filesystem::path file = [] {
    std::mt19937 random(11);
    std::string bytes;
    bytes.reserve(std::size_t{MillionTestings} * vizora::PortraitCount);
    for (int i = 0; i < MillionTestings; ++i)
      for (std::uint8_t rating : RandomRecord(random)) bytes += static_cast<char>(rating);
    folder.Write("VIZORA.DAT", bytes);
    return folder.Path() / "VIZORA.DAT";
  }();
  return file;
}

class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A million testings of one station exported as the options say, without a log
// beside them (the long rows' log cells empty).
void Export(benchmark::State& state, results::ExportOptions options) {
  const auto& file = MillionArchive();
  NullBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    results::ArchiveSource source(*results::ArchiveReader::Open(file), file.parent_path() / "vizora-log.jsonl",
                                  "6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f", [](const std::string&) {});
    results::Export(source, options, out);
  }
  state.SetItemsProcessed(state.iterations() * MillionTestings);
}

void BM_ExportCsv(benchmark::State& state) { Export(state, {}); }
void BM_ExportJson(benchmark::State& state) { Export(state, {.format = results::ExportFormat::Json}); }
void BM_ExportJsonExact(benchmark::State& state) {
  Export(state, {.format = results::ExportFormat::Json, .numbers = results::ExportNumbers::Exact});
}
// 48 rows a testing: 48 million rows.
void BM_ExportLongCsv(benchmark::State& state) { Export(state, {.shape = results::ExportShape::Long}); }

void BM_ShowTesting(benchmark::State& state) {
  const auto& file = MillionArchive();
  std::uint64_t n = 1;
  for (auto _ : state) {
    auto archive = results::ArchiveReader::Open(file);
    vizora::AnswerRecord record;
    archive->Seek(n, record);
    vizora::Profile profile;
    vizora::ComputeProfile(record, profile);
    benchmark::DoNotOptimize(vizora::ScoreTableLines(profile));
    n = n * 7919 % MillionTestings + 1;
  }
}

BENCHMARK(BM_ComputeProfile);
BENCHMARK(BM_ComputeFastProfile);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJsonExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportLongCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShowTesting)->Unit(benchmark::kMicrosecond);

}  // namespace
