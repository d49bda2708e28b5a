// The index engine over 100,000 keys: adding them all to a new index, and
// finding keys in the full one. Each file operation is a system call on a
// real file in a temporary folder. The adds run with each sync_writes
// setting: journal (the default: the journal and the index synced for each
// add), off (the journal written, nothing synced) and every (each write
// synced as well).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lib/index.hpp"
#include "platform/files.hpp"
#include "platform/settings.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace lib = payroll::lib;
namespace platform = payroll::platform;

constexpr int kKeys = 100000;
constexpr int kKeyLength = 9;
constexpr int kFile = 1;

// 100,000 distinct 9-byte codes in random order.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> v;
    v.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) v.push_back("E" + std::to_string(10000000 + i));
    std::shuffle(v.begin(), v.end(), std::mt19937(42));
    return v;
  }();
  return keys;
}

void NewIndex() {
  platform::CurrentFiles().Close(kFile);
  if (!Ok(lib::CreateIndexFile("J!Bench", kKeyLength)) ||
      !Ok(platform::CurrentFiles().Open(kFile, "J!Bench.INX", platform::FileMode::Random,
                                        lib::IndexRecordLength(kKeyLength))))
    std::abort();
}

void AddAll() {
  for (const std::string& k : Keys()) {
    std::int32_t r = 0;
    std::int16_t st = 0;
    lib::IndexOp(kFile, lib::kIndexAddNew, k, r, st);
    if (st != lib::kIndexDone) std::abort();
  }
}

const char* const kSyncModes[] = {"journal", "off", "every"};

void BM_AddHundredThousandKeys(benchmark::State& state) {
  payroll::testing::TempDir dir;
  platform::Settings settings;
  settings.Set("sync_writes", kSyncModes[state.range(0)]);
  platform::ResetCurrentSettings(settings);
  state.SetLabel(std::string("sync_writes = ") + kSyncModes[state.range(0)]);
  for (auto _ : state) {
    state.PauseTiming();
    NewIndex();
    state.ResumeTiming();
    AddAll();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  platform::CurrentFiles().CloseAll();
  platform::ResetCurrentSettings(platform::Settings{});
}
// Wall-clock time: a sync is a wait, not work.
BENCHMARK(BM_AddHundredThousandKeys)->Unit(benchmark::kMillisecond)->Iterations(1)->DenseRange(0, 2)->UseRealTime();

void BM_FindInHundredThousandKeys(benchmark::State& state) {
  payroll::testing::TempDir dir;
  platform::Settings quick;  // the index is built without syncs; finds never sync
  quick.Set("sync_writes", "off");
  platform::ResetCurrentSettings(quick);
  NewIndex();
  AddAll();
  platform::ResetCurrentSettings(platform::Settings{});
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, kKeys - 1);
  for (auto _ : state) {
    std::int32_t r = 0;
    std::int16_t st = 0;
    lib::IndexOp(kFile, lib::kIndexFind, Keys()[static_cast<std::size_t>(pick(rng))], r, st);
    benchmark::DoNotOptimize(r);
    if (st != lib::kIndexDone) std::abort();
  }
  state.SetItemsProcessed(state.iterations());
  platform::CurrentFiles().CloseAll();
}
BENCHMARK(BM_FindInHundredThousandKeys);

}  // namespace
