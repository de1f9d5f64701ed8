// Card operations over the virtual reader paced like a 9600-baud line,
// against the time their bytes need to cross that line (the floor). The
// floor counts the bytes actually moved: the commands the reader logged,
// each with the reply it gives.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "TavikMifare32.h"
#include "card_calls.h"
#include "frame_protocol.h"
#include "library_port.h"
#include "line_time.h"
#include "median.h"
#include "ping_pong_host.h"
#include "virtual_reader.h"

namespace tavik::bench {
namespace {

using sim::LoggedCommand;
using sim::VirtualReader;

sim::ReaderOptions Paced() {
  sim::ReaderOptions options;
  options.pace = true;
  return options;
}

// Replays every command the reader logged, from the open on, through the
// ping-pong host against a fresh unpaced reader, which answers them as the
// paced one did: the virtual reader is deterministic, and a command's reply
// depends on the card's state, so the replay starts where the run started.
// Returns the bytes each exchange moved; empty when an exchange broke.
std::vector<std::size_t> BytesMoved(const std::vector<LoggedCommand>& commands) {
  VirtualReader reader;
  PingPongHost host(reader.SlavePath());
  std::vector<std::size_t> bytes;
  for (const LoggedCommand& c : commands) {
    const PingPongReply reply = host.Exchange(c.command, c.data);
    if (!reply.complete) return {};
    bytes.push_back(reply.bytes_moved);
  }
  return bytes;
}

// Sets the floor counters for the timed part of a run: the commands after
// the first `setup` ones the reader logged.
void ReportFloor(benchmark::State& state, const VirtualReader& reader, std::size_t setup, double pause_ms) {
  const std::vector<LoggedCommand> log = reader.Log();
  const std::vector<std::size_t> moved = BytesMoved(log);
  if (moved.size() != log.size() || setup > moved.size()) {
    state.SkipWithError("replay of the logged commands broke");
    return;
  }
  std::size_t bytes = 0;
  for (std::size_t i = setup; i < moved.size(); ++i) bytes += moved[i];
  const double iterations = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes) / iterations;
  state.counters["exchanges"] = static_cast<double>(moved.size() - setup) / iterations;
  state.counters["floor_ms"] = LineMs(bytes) / iterations + pause_ms;
}

bool NoSetup() { return true; }
bool SelectAndAuthenticate() { return SelectCard() && AuthenticateSector(1); }
bool ReadBlockFour() {
  unsigned char block[16];
  return TavikMifare_Read(4, block) == 0;
}
bool ReadSectorOne() { return ReadSectorAsProgram(1); }

// The commands the library sends for `setup` and then for `calls`, as an
// unpaced reader logs them (the open's probe left out).
struct Recorded {
  std::vector<LoggedCommand> setup, calls;
};
std::optional<Recorded> Record(bool (*setup)(), bool (*calls)()) {
  VirtualReader reader;
  LibraryPort port(reader.SlavePath());
  reader.ClearLog();
  if (!port.Open() || !setup()) return std::nullopt;
  Recorded recorded;
  recorded.setup = reader.Log();
  reader.ClearLog();
  if (!calls()) return std::nullopt;
  recorded.calls = reader.Log();
  return recorded;
}

// Replays commands through the ping-pong host; the 80 ms pause, where the
// calls make one, follows the beep. Returns the bytes moved; none when an
// exchange broke.
std::optional<std::size_t> PingPong(PingPongHost& host, const std::vector<LoggedCommand>& commands, double pause_ms) {
  std::size_t bytes = 0;
  for (const LoggedCommand& c : commands) {
    const PingPongReply reply = host.Exchange(c.command, c.data);
    if (!reply.complete) return std::nullopt;
    bytes += reply.bytes_moved;
    if (c.command == protocol::cmd::kBuzzer && pause_ms > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pause_ms));
    }
  }
  return bytes;
}

// `calls` through the library over a paced reader, and the same bytes moved
// by the ping-pong host over a second paced reader: what the virtual line
// itself gives, with next to no host in the way. The two take turns, so
// the machine's changing load falls on both alike. The benchmark's time is
// the library's; the counters library_ms and ping_pong_ms are medians.
void BM_PacedLine(benchmark::State& state, bool (*setup)(), bool (*calls)(), double pause_ms) {
  const std::optional<Recorded> recorded = Record(setup, calls);
  VirtualReader library_reader(Paced());
  VirtualReader ping_pong_reader(Paced());
  LibraryPort port(library_reader.SlavePath());
  PingPongHost host(ping_pong_reader.SlavePath());
  if (!recorded || !port.Open() || !setup() || !host.Exchange(protocol::cmd::kOpenRf, {}).complete ||
      !PingPong(host, recorded->setup, 0)) {
    state.SkipWithError("the calls failed");
    return;
  }
  const std::size_t setup_commands = library_reader.Log().size();

  using Clock = std::chrono::steady_clock;
  std::vector<double> library_ms, ping_pong_ms;
  std::size_t ping_pong_bytes = 0;
  bool library_first = true;
  for (auto _ : state) {
    bool ok = true;
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = Clock::now();
      if ((turn == 0) == library_first) {
        ok = calls() && ok;
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        library_ms.push_back(took);
        state.SetIterationTime(took / 1000);
      } else {
        const std::optional<std::size_t> bytes = PingPong(host, recorded->calls, pause_ms);
        ok = bytes.has_value() && ok;
        ping_pong_bytes += bytes.value_or(0);
        ping_pong_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
    library_first = !library_first;
    if (!ok) state.SkipWithError("the calls failed");
  }
  ReportFloor(state, library_reader, setup_commands, pause_ms);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["library_ms"] = Median(library_ms);
  state.counters["ping_pong_ms"] = Median(ping_pong_ms);
  state.counters["ping_pong_floor_ms"] = LineMs(ping_pong_bytes) / iterations + pause_ms;
}
BENCHMARK_CAPTURE(BM_PacedLine, BlockRead, SelectAndAuthenticate, ReadBlockFour, 0)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PacedLine, SectorRead, NoSetup, ReadSectorOne, kSectorReadPauseMs)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PacedLine, WholeCard, NoSetup, ReadWholeCard, 0)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// How late a sleep to the next byte's time wakes up on this machine, now:
// the virtual reader sleeps once for every byte it sends when paced, and
// starts the next byte's time from when it woke, so its lateness adds up
// over the bytes of a reply.
void BM_PacedByteSleepLateness(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto byte_time = std::chrono::microseconds(1042);
  double late_us = 0;
  for (auto _ : state) {
    const auto due = Clock::now() + byte_time;
    std::this_thread::sleep_until(due);
    late_us += std::chrono::duration<double, std::micro>(Clock::now() - due).count();
  }
  state.counters["late_us"] = benchmark::Counter(late_us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PacedByteSleepLateness)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavik::bench
