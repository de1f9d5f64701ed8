// The ports the Windows tests find under Wine. The script that runs them
// (scripts/windows-test.sh) maps them in Wine's registry before the tests:
//   COM1  the virtual reader (mifare-sim, a demo card in its field)
//   COM2  a pseudo-terminal that nobody answers on: a port without a reader
//   COM3  not mapped: a port number without a device
// Wine does not refuse a second open of a COM port, so the exclusive open
// (a port another program holds fails to open) is tested on Linux only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace tavik::wine_test {

inline constexpr int kReaderPort = 0;
inline constexpr int kSilentPort = 1;
inline constexpr int kMissingPort = 2;

using Bytes16 = std::array<unsigned char, 16>;
using Key = std::array<unsigned char, 6>;

inline constexpr Key kTransportKey = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Milliseconds that a call took.
template <typename Call>
std::int64_t MillisecondsOf(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tavik::wine_test
