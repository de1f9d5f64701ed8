// Pelcard's start, the program's own, ending at the first moment the
// event loop is about to wait once the window is shown: the moment a user
// could first click. Prints that moment (CLOCK_MONOTONIC, nanoseconds) and
// the resident memory then (kB), one line, and exits. The window program
// itself has no such hook; startup_bench starts this as a new process.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "pelcard_start.h"

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char *argv[]) {
  bool reported = false;
  return RunPelcard(argc, argv, [&reported](QApplication &application) {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &application,
                     [&reported] {
                       if (reported) return;
                       reported = true;
                       std::printf("%lld %ld\n", MonotonicNs(), ResidentKb());
                       std::fflush(stdout);
                       QApplication::exit(0);
                     });
  });
}
