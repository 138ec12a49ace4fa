// The mission crowd workload (../shared/bench/mission-workload.md) for N = 30, 200 and 1,000:
// one iteration is one frame after the 300 warm-up frames. The counters give the median and
// mean frame time of the measured frames, the set-up time and the process's peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "crowd_workload.h"

namespace {

void BM_Crowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  crowd::Workload w(n);
  for (int i = 0; i < crowd::kWarmupFrames; ++i) w.frame();
  std::vector<double> ms;
  ms.reserve(crowd::kMeasuredFrames);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    w.frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
  const crowd::Counters c = w.counters();
  state.counters["frame_ms_median"] = ms[ms.size() / 2];
  state.counters["frame_ms_mean"] = mean;
  state.counters["setup_ms"] = w.setup_ms();
  state.counters["peak_rss_mb"] = crowd::peak_rss_mb();
  state.counters["rss_mb"] = crowd::rss_mb();
  state.counters["alerted"] = c.alerted;
  state.counters["paths"] = static_cast<double>(c.paths);
  state.counters["rays"] = static_cast<double>(c.rays);
  state.counters["scans"] = static_cast<double>(c.scans);
  state.counters["hits_per_scan"] = c.hits_per_scan();
}
BENCHMARK(BM_Crowd)->Arg(30)->Arg(200)->Arg(1000)->Iterations(crowd::kMeasuredFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
