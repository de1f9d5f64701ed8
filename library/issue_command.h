// The steps every command export runs: lay out the command, exchange it,
// and turn the reply into the result code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "frame_exchange.h"

namespace tavik {

inline constexpr int kResultSuccess = 0;
inline constexpr int kResultLinkFailure = 1;
inline constexpr int kResultWrongLength = 5;

// Runs one command. With expected_length, a reply of any other length gives 5
// (before its status is looked at). out, when given, is written only on
// success: the reply's bytes first, the rest of out filled with zeros.
int IssueCommand(std::uint8_t command, std::span<const std::uint8_t> data,
                 std::optional<std::uint8_t> expected_length = std::nullopt,
                 std::span<std::uint8_t> out = {});

// How the last exchange of the process ended (for tests and tools).
ExchangeOutcome LastExchangeOutcome();

// The low byte of a 32-bit argument, the part that goes on the wire.
constexpr std::uint8_t LowByte(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace tavik
