// tavik-soak: the reader library against the virtual reader for a long
// while, with random faults, checking every result and every success.
//   tavik-soak [--seconds S | --exchanges N] [--fault-rate R] [--seed X]
// Prints one summary line; exits 1 on any finding or growth of memory or
// descriptors.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "soak_run.h"

namespace {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n - 1;
}

bool ParseArgs(int argc, char** argv, tavik::soak::SoakOptions& o) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string arg = argv[i];
    const char* value = argv[i + 1];
    if (arg == "--seconds") {
      o.seconds = std::chrono::seconds(std::atol(value));
    } else if (arg == "--exchanges") {
      o.exchanges = std::strtoull(value, nullptr, 10);
    } else if (arg == "--fault-rate") {
      o.fault_rate = std::atof(value);
    } else if (arg == "--seed") {
      o.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    } else {
      return false;
    }
  }
  return o.fault_rate >= 0 && o.fault_rate <= 1;
}

}  // namespace

int main(int argc, char** argv) {
  tavik::soak::SoakOptions options;
  if (!ParseArgs(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--seconds S | --exchanges N] [--fault-rate 0..1] [--seed X]\n", argv[0]);
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    tavik::soak::Soak soak(options);
    // Memory and descriptors are measured once the first rounds have warmed everything up.
    for (int i = 0; i < 20; ++i) soak.Round();
    const long rss_before = ResidentKb();
    const int fds_before = OpenDescriptors();
    while (!soak.Done()) soak.Round();
    const long rss_after = ResidentKb();
    const int fds_after = OpenDescriptors();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const auto& f = soak.Figures();
    std::string kinds;
    for (const auto& [kind, n] : f.faults_by_kind) kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    const bool memory_flat = rss_after - rss_before <= 1024;  // allocator slack, not growth per exchange
    const bool fds_flat = fds_after == fds_before;
    std::printf(
        "soak: %llu exchanges in %.0f s, %llu successes, %llu faults injected (%s), %llu lines reopened, "
        "findings %llu, memory %ld -> %ld kB, descriptors %d -> %d\n",
        static_cast<unsigned long long>(f.exchanges), seconds, static_cast<unsigned long long>(f.successes),
        static_cast<unsigned long long>(f.faults), kinds.c_str(), static_cast<unsigned long long>(f.reopened),
        static_cast<unsigned long long>(f.findings), rss_before, rss_after, fds_before, fds_after);
    return f.findings == 0 && memory_flat && fds_flat ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
    return 1;
  }
}
