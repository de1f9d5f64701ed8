// AutoOpenComPort over ten ports: none of whose devices exist, or k silent
// ports (a terminal nobody answers) before the reader.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TavikMifare32.h"
#include "library_port.h"
#include "median.h"
#include "quick_reader.h"

namespace tavik::bench {
namespace {

void BM_PortSearchNoDevices(benchmark::State& state) {
  // An empty list maps all ten ports to a device that does not exist, so every port fails at open.
  MapPorts({});
  int found = -1;
  for (auto _ : state) {
    // A result other than 1 is treated as a port having opened, and the run is marked failed.
    if (AutoOpenComPort(&found) != 1) state.SkipWithError("a port opened");
  }
}
BENCHMARK(BM_PortSearchNoDevices)->Unit(benchmark::kMicrosecond);

void BM_PortSearchSilentFirst(benchmark::State& state) {
  const auto silent = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<QuickReader>> lines;
  std::vector<std::string> paths;
  // The silent readers take ports 0 to silent-1 and the answering reader takes the next one; with
  // silent = 3 the reader is at port 3, which found must then equal.
  for (std::size_t i = 0; i < silent; ++i) {
    lines.push_back(std::make_unique<QuickReader>(QuickMode::kSilent));
    paths.push_back(lines.back()->SlavePath());
  }
  lines.push_back(std::make_unique<QuickReader>(QuickMode::kAnswering));
  paths.push_back(lines.back()->SlavePath());
  MapPorts(paths);

  std::vector<double> took_ms;
  for (auto _ : state) {
    int found = -1;
    const auto start = std::chrono::steady_clock::now();
    const int result = AutoOpenComPort(&found);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Manual time covers only the search; the CloseComPort call below falls outside it.
    state.SetIterationTime(took.count());
    took_ms.push_back(took.count() * 1000);
    // Closing after each search means the next iteration starts with no port open.
    CloseComPort();
    if (result != 0 || found != static_cast<int>(silent)) state.SkipWithError("reader not found after the silent ports");
  }
  state.counters["silent_ports"] = static_cast<double>(silent);
  state.counters["median_ms"] = Median(took_ms);
}
BENCHMARK(BM_PortSearchSilentFirst)
    ->Arg(1)
    ->Arg(3)
    ->ArgName("silent")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavik::bench
