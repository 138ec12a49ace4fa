// Runs the mission crowd workload once for one N and prints its line:
//   crowd N=30 frame_ms_median=… frame_ms_mean=… setup_ms=… mesh=loaded peak_rss_mb=… alerted=… paths=… …
// tools/crowd-workload runs it once per N, each in its own process, so peak memory is per N.
// The navigation mesh is baked by the first run on a machine and loaded by the others
// (mesh=baked / mesh=loaded); `crowd_workload bake` only makes sure it is there.
// `crowd_workload profile N RUNS` runs the workload's frames RUNS times over, untimed, each run
// on a fresh set-up, for a profiler to watch.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "crowd_workload.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "bake") {
    crowd::Workload w(1);
    std::printf("crowd mesh=%s setup_ms=%.1f\n", w.mesh_loaded() ? "loaded" : "baked", w.setup_ms());
    return 0;
  }
  if (argc > 3 && std::string(argv[1]) == "profile") {
    const int n = std::atoi(argv[2]);
    const int runs = std::atoi(argv[3]);
    for (int k = 0; k < runs; ++k) {
      crowd::Workload w(n);
      for (int i = 0; i < crowd::kWarmupFrames + crowd::kMeasuredFrames; ++i) w.frame();
    }
    std::printf("crowd profile N=%d runs=%d\n", n, runs);
    return 0;
  }
  const int n = argc > 1 ? std::atoi(argv[1]) : 0;
  if (n <= 0) {
    std::fprintf(stderr, "usage: %s N | bake | profile N RUNS   (zombies, e.g. 30, 200, 1000)\n", argv[0]);
    return 2;
  }
  const crowd::Result r = crowd::run(n);
  std::printf("crowd N=%d frame_ms_median=%.4f frame_ms_mean=%.4f setup_ms=%.1f mesh=%s peak_rss_mb=%.1f alerted=%d paths=%llu "
              "rays=%llu scans=%llu hits_per_scan=%.1f rss_mb=%.1f\n",
              n, r.median_ms, r.mean_ms, r.setup_ms, r.mesh_loaded ? "loaded" : "baked", r.peak_rss_mb, r.counters.alerted,
              static_cast<unsigned long long>(r.counters.paths), static_cast<unsigned long long>(r.counters.rays),
              static_cast<unsigned long long>(r.counters.scans), r.counters.hits_per_scan(), r.rss_mb);
  return 0;
}
