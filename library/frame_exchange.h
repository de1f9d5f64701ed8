// One command/reply exchange with the reader, byte by byte under time limits.
// Works over any Port; it knows bytes and time limits, not devices.
#pragma once

#include <cstdint>
#include <optional>

#include "frame_protocol.h"
#include "port.h"

namespace tavik {

struct CommandRecord {
  std::uint8_t command = 0;
  std::uint8_t length = 0;  // data bytes to send
  std::uint8_t data[protocol::kRecordData] = {};
};

struct ReplyRecord {
  std::uint8_t status = 1;  // 1 until the reply's status byte has arrived
  std::uint8_t length = 0;
  std::uint8_t data[protocol::kRecordData] = {};  // only the first length bytes are the last reply's
};

// Where an exchange ended. Only kComplete counts as success; the rest all map
// to the result code 1, and are kept apart for tests and tools.
enum class ExchangeOutcome {
  kComplete,
  kNoPort,
  kSendFailed,
  kNoAck,
  kNoReplyStart,
  kBadHeader,
  kNoStatus,
  kNoLength,
  kLengthTooLong,
  kDataMissing,
  kBadCheck,
  kBadEnd,
};

// The next byte from the port, or nothing once more than limit_ms have passed.
// At least one read is always made, so a byte within the read's own time-out
// counts even when limit_ms is shorter. Ends at once on a lost line.
std::optional<std::uint8_t> WaitForByte(Port& port, int limit_ms);

// Sends command and receives the reply into reply. port may be nullptr (no
// port open): then nothing is written and the outcome is kNoPort.
ExchangeOutcome ExchangeFrame(Port* port, const CommandRecord& command, ReplyRecord& reply);

}  // namespace tavik
