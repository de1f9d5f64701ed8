// What the serial line itself costs: at 9600 baud with 8N1 a byte is ten
// bit times. No host can finish an exchange faster than its bytes cross.
#pragma once

#include <cstddef>

namespace tavik::bench {

inline constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;  // about 1.042 ms

// One exchange moves 14 bytes besides its data: each way an STX, an ACK,
// the header, the command or status, the length, the check byte and ETX.
inline constexpr std::size_t ExchangeBytes(std::size_t sent, std::size_t received) {
  return 14 + sent + received;
}

inline constexpr double LineMs(std::size_t bytes) { return static_cast<double>(bytes) * kByteMs; }

}  // namespace tavik::bench
