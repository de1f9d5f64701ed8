// A reader that takes the frame and never replies: the call waits out the
// one-second reply limit. It should sleep through it, not spin: the CPU
// time of the calling thread shows which.
#include <benchmark/benchmark.h>

#include "TavikMifare32.h"
#include "library_port.h"
#include "quick_reader.h"

namespace tavik::bench {
namespace {

void BM_WaitForSilentReply(benchmark::State& state) {
  QuickReader reader;
  LibraryPort port(reader.SlavePath());
  if (!port.Open()) {
    state.SkipWithError("no reader");
    return;
  }
  reader.SetMute(true);
  for (auto _ : state) {
    if (OpenRf() != 1) state.SkipWithError("a reply came");
  }
}
// Google Benchmark's CPU time is the calling thread's own CPU clock.
BENCHMARK(BM_WaitForSilentReply)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavik::bench
