// Scoring and the archive tool: the export's profiles at least a million a second
// on one core (the program's plain scoring, measured beside them, has no goal of
// its own but the whole testing's); a million testings exported to CSV within a second, to JSON within twice that a
// testing; one testing of a million shown within 10 milliseconds. The archive of
// a million random testings is written once, into a temporary folder.

#include <benchmark/benchmark.h>

#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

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

void Export(benchmark::State& state, void (*exporting)(results::ArchiveReader&, std::ostream&, results::LogJoin*)) {
  const auto& file = MillionArchive();
  NullBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    auto archive = results::ArchiveReader::Open(file);
    exporting(*archive, out, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * MillionTestings);
}

void BM_ExportCsv(benchmark::State& state) { Export(state, results::ExportCsv); }
void BM_ExportJson(benchmark::State& state) { Export(state, results::ExportJson); }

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
BENCHMARK(BM_ShowTesting)->Unit(benchmark::kMicrosecond);

}  // namespace
