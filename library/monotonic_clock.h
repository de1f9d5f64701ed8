// Milliseconds on a clock that never goes backwards: every time limit of the
// exchange is measured on it, never on the wall clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace tavik {

inline std::int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace tavik
