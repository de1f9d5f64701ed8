// Pelcard's start, done as its main does it, ending at the first moment the
// event loop is about to wait once the window is shown: the moment a user
// could first click. Prints that moment (CLOCK_MONOTONIC, nanoseconds) and
// the resident memory then (kB), one line, and exits. The window program
// itself has no such hook; startup_bench starts this as a new process.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "chinese_translation.h"
#include "import_table.h"
#include "mifare1.h"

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
  std::size_t importCount = 0;
  ImportedFunctions(importCount);

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pelcard"));
  InstallChineseTranslation(application);

  TForm1_MIfare1 Form1_MIfare1;
  QObject::connect(&Form1_MIfare1, &TForm1_MIfare1::Closed, &application, &QApplication::quit,
                   Qt::QueuedConnection);
  Form1_MIfare1.show();

  bool reported = false;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &application,
                   [&reported] {
                     if (reported) return;
                     reported = true;
                     std::printf("%lld %ld\n", MonotonicNs(), ResidentKb());
                     std::fflush(stdout);
                     QApplication::exit(0);
                   });
  return QApplication::exec();
}
