// What a start costs with a hostile save or preferences file: each file shape that once made the
// start quadratic, or crashed it, read through the game's readers. Each figure must stay linear
// in the file's size (compare the /N runs).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/persist/prefs.h"
#include "engine/util/log.h"
#include "game/profile/profile_records.h"

namespace {

// Each unknown member ends in a comma and the three known ones close the object, so n = 0 is still
// valid JSON and n = 1 gives {"k0":0,"money":520,"rank":4,"expn":75}. The known members come last,
// behind all the unknown ones.
std::string unknown_keys(int n) {
  std::string s = "{";
  for (int i = 0; i < n; ++i) s += "\"k" + std::to_string(i) + "\":0,";
  return s + "\"money\":520,\"rank\":4,\"expn\":75}";
}

// The brackets balance, so depth 2 gives {"x":[[]]}; the text is 2 * depth + 6 bytes long.
std::string nested(int depth) { return "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// The comma goes before each name but the first, so n = 0 leaves an empty list and not a stray
// comma.
std::string grenades(int n) {
  std::string s = "{\"itemNames\":[";
  for (int i = 0; i < n; ++i) s += i ? ",\"Grenade\"" : "\"Grenade\"";
  return s + "],\"ammoNames\":[],\"ammoCount\":[]}";
}

std::string pref_keys(int n) {
  std::string s = "{\"version\":1,\"ints\":{";
  for (int i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  return s + "}}";
}

// The caller builds the text once, outside the timed loop, and each pass parses it again from the
// start. Only ok() is consumed, and a refused file is timed like an accepted one.
template <class R>
void read_file(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::read_record<R>(text).ok());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlayerFileUnknownKeys(benchmark::State& state) {
  read_file<game::PlayerStatsData>(state, unknown_keys(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PlayerFileUnknownKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PlayerFileNested(benchmark::State& state) {
  read_file<game::PlayerStatsData>(state, nested(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PlayerFileNested)->Arg(7000)->Arg(70000)->Unit(benchmark::kMillisecond);

void BM_InventoryFileGrenades(benchmark::State& state) {
  read_file<game::InventoryData>(state, grenades(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_InventoryFileGrenades)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// Preferences have their own reader, so this repeats the loop of read_file around read_prefs_text
// and consumes the number of values read.
void BM_PreferencesKeys(benchmark::State& state) {
  const std::string text = pref_keys(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::read_prefs_text(text).values.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PreferencesKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
