// Scoring: at least a million profiles a second on one core; a million testings
// exported to CSV in a few seconds.

#include <benchmark/benchmark.h>

#include <ostream>
#include <random>
#include <streambuf>

#include "tools/archive/export.h"
#include "vizora/scoring/profile.h"

namespace {

vizora::AnswerRecord RandomRecord(std::mt19937& random) {
  vizora::AnswerRecord record{};
  for (auto& rating : record) rating = static_cast<std::uint8_t>(1 + random() % 5);
  return record;
}

void BM_ComputeProfile(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<vizora::AnswerRecord> records(1024);
  for (auto& record : records) record = RandomRecord(random);
  vizora::Profile profile;
  std::size_t i = 0;
  for (auto _ : state) {
    vizora::ComputeProfile(records[i++ % records.size()], profile);
    benchmark::DoNotOptimize(profile);
  }
  state.SetItemsProcessed(state.iterations());
}

class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_ExportCsv(benchmark::State& state) {
  std::mt19937 random(11);
  tools::Archive archive;
  archive.records.resize(static_cast<std::size_t>(state.range(0)));
  for (auto& record : archive.records) record = RandomRecord(random);
  NullBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) tools::ExportCsv(archive, out);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ComputeProfile);
BENCHMARK(BM_ExportCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
