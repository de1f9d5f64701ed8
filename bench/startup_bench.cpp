// Pelcard from a new process (fork and exec, offscreen) to its first idle
// moment with the window shown, and its resident memory then. The probe
// program does what Pelcard's main does and reports that moment itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "median.h"

// The parent's environment, which is copied into the probe's with the Qt platform entry replaced.
extern char** environ;

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
  bool ok = false;
  double seconds = 0;
  double resident_mb = 0;
};

Start StartProbe() {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The probe's stdout becomes the pipe's write end and its copy of the read end is closed, so
  // only the parent reads the report; stderr goes to /dev/null.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // Any inherited QT_QPA_PLATFORM entry is dropped, so the offscreen setting placed first is the
  // only one.
  std::vector<std::string> env_text = {"QT_QPA_PLATFORM=offscreen"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env_text.emplace_back(*e);
  }
  std::vector<char*> env;
  for (std::string& s : env_text) env.push_back(s.data());
  env.push_back(nullptr);
  std::string path = PELCARD_START_PROBE;
  char* argv[] = {path.data(), nullptr};

  pid_t pid = 0;
  // The clock starts just before the spawn, so the time includes process creation, and it is read
  // on the same CLOCK_MONOTONIC the probe reports on.
  const long long started = MonotonicNs();
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets fscanf see end of file if the probe exits without writing,
  // rather than wait forever.
  close(out[1]);
  Start start;
  if (spawned == 0) {
    FILE* reply = fdopen(out[0], "r");
    long long idle = 0;
    long resident_kb = 0;
    // The time counts only when both numbers parse and the probe exits with status 0; spawned at
    // 1.000 s and idle at 1.250 s gives 0.25 s.
    start.ok = reply != nullptr && std::fscanf(reply, "%lld %ld", &idle, &resident_kb) == 2;
    start.seconds = static_cast<double>(idle - started) / 1e9;
    start.resident_mb = static_cast<double>(resident_kb) / 1024.0;
    if (reply != nullptr) std::fclose(reply);
    int status = 0;
    waitpid(pid, &status, 0);
    start.ok = start.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  } else {
    close(out[0]);
  }
  return start;
}

void BM_PelcardStart(benchmark::State& state) {
  double resident_mb = 0;
  std::vector<double> took_ms;
  for (auto _ : state) {
    const Start start = StartProbe();
    if (!start.ok) {
      state.SkipWithError("the probe did not report its first idle moment");
      // The loop stops at the first failure rather than spawning the probe again.
      break;
    }
    state.SetIterationTime(start.seconds);
    took_ms.push_back(start.seconds * 1000);
    // Memory keeps only the largest value across starts, while time keeps every sample for the
    // median.
    resident_mb = std::max(resident_mb, start.resident_mb);
  }
  state.counters["resident_mb"] = resident_mb;  // the largest seen
  state.counters["median_ms"] = tavik::bench::Median(took_ms);
}
BENCHMARK(BM_PelcardStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
