// One fuzz input run through a command export over an in-memory line, with
// every promise of the library checked. Shared by the fuzzer and by the
// test that replays the corpus in ordinary builds.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavik::fuzz {

// Input: byte 0 picks the export; byte 1 below 16 makes the host's write
// call of that number (and every later one) fail, any other value lets all
// writes through; the rest is what the reader sends, after which the line is
// gone. Returns an empty string when every check held, else what broke.
std::string CheckExchangeInput(std::span<const std::uint8_t> input);

}  // namespace tavik::fuzz
