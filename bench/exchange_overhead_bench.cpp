// The host's own cost of one exchange on an unpaced pseudo-terminal: the
// library's call against the ping-pong host moving the same bytes, each
// answered by a quick reader of its own. The two take turns within one run,
// so the machine's changing load falls on both alike. Wall time is mostly
// the terminal's hand-overs between threads; CPU time is the calling
// thread's own. The counters are medians per exchange.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "TavikMifare32.h"
#include "frame_protocol.h"
#include "library_port.h"
#include "median.h"
#include "ping_pong_host.h"
#include "quick_reader.h"

namespace tavik::bench {
namespace {

namespace cmd = protocol::cmd;

// OpenRf: no data either way. Read of block 4: one byte out, sixteen back.
enum class Call : std::uint8_t { kOpenRf, kReadBlock };

struct Cost {
  std::vector<double> wall_us, cpu_us;  // one sample per exchange
};

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Runs one exchange and notes its wall and CPU time in `cost`.
template <typename Exchange>
bool Measure(Cost& cost, Exchange exchange) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = ThreadCpuUs();
  const bool ok = exchange();
  cost.cpu_us.push_back(ThreadCpuUs() - cpu_start);
  cost.wall_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  return ok;
}

void BM_ExchangeOverhead(benchmark::State& state, Call call) {
  QuickReader library_reader;
  QuickReader ping_pong_reader;
  LibraryPort port(library_reader.SlavePath());
  PingPongHost host(ping_pong_reader.SlavePath());
  if (!port.Open()) {
    state.SkipWithError("no reader");
    return;
  }
  const std::uint8_t command = call == Call::kOpenRf ? cmd::kOpenRf : cmd::kRead;
  std::vector<std::uint8_t> data;
  if (call == Call::kReadBlock) data.push_back(4);
  unsigned char block[16];

  Cost library, ping_pong;
  const auto library_call = [&] { return (call == Call::kOpenRf ? OpenRf() : TavikMifare_Read(4, block)) == 0; };
  const auto ping_pong_call = [&] { return host.Exchange(command, data).complete; };
  bool library_first = true;
  for (auto _ : state) {
    bool ok = true;
    if (library_first) {
      ok = Measure(library, library_call) && Measure(ping_pong, ping_pong_call);
    } else {
      ok = Measure(ping_pong, ping_pong_call) && Measure(library, library_call);
    }
    library_first = !library_first;
    state.SetIterationTime(library.wall_us.back() / 1e6);
    if (!ok) state.SkipWithError("exchange failed");
  }
  state.counters["library_wall_us"] = Median(library.wall_us);
  state.counters["library_cpu_us"] = Median(library.cpu_us);
  state.counters["ping_pong_wall_us"] = Median(ping_pong.wall_us);
  state.counters["ping_pong_cpu_us"] = Median(ping_pong.cpu_us);
}
BENCHMARK_CAPTURE(BM_ExchangeOverhead, OpenRf, Call::kOpenRf)
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ExchangeOverhead, Read, Call::kReadBlock)
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik::bench
