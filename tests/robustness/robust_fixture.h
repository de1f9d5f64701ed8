// A virtual reader on COM1 with the port open through the library, and the
// measures the robustness tests take: wall time, the thread's CPU time and
// the process's open descriptors.
#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TavikMifare32.h"
#include "virtual_reader.h"

namespace tavik::robust {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n - 1;  // the iterator's own descriptor
}

// What one call cost.
struct Cost {
  double wall_ms;
  double cpu_ms;
};

template <typename F>
Cost Measure(F&& call) {
  const double wall = NowMs();
  const double cpu = ThreadCpuMs();
  call();
  return {NowMs() - wall, ThreadCpuMs() - cpu};
}

// Port 0 mapped to a fresh virtual reader.
inline std::unique_ptr<sim::VirtualReader> ReaderOnCom1() {
  auto reader = std::make_unique<sim::VirtualReader>();
  setenv("TAVIK_COM1", reader->SlavePath().c_str(), 1);
  return reader;
}

class OpenReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_ = ReaderOnCom1();
    ASSERT_EQ(OpenComPort(0), 0);
  }
  void TearDown() override {
    CloseComPort();
    reader_.reset();
  }

  // Request, anticollision, select, and key A of sector 1 authenticated: block 4 readable.
  void AuthenticateSector1() {
    std::array<unsigned char, 4> out{};
    ASSERT_EQ(TavikMifare_Request(1, out.data()), 0);
    ASSERT_EQ(TavikMifare_AntiColl(out.data()), 0);
    const unsigned serial = out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned>(out[3]) << 24;
    ASSERT_EQ(TavikMifare_Select(serial, out.data()), 0);
    const std::array<unsigned char, 6> key{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(TavikMifare_DirectAuthentication(0, 1, key.data()), 0);
  }

  std::unique_ptr<sim::VirtualReader> reader_;
};

}  // namespace tavik::robust
