// The reader's bytes of one exchange, step by step, for tables that hit
// each of them in turn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fault.h"
#include "frame_protocol.h"

namespace tavik::robust {

struct ReplyByte {
  sim::Step step;
  std::size_t data_index;
  std::string name;
  int limit_ms;  // how long the host waits for this byte
};

// ACK, reply STX, header, status, length, data_length data bytes, check, ETX.
inline std::vector<ReplyByte> ReplyBytes(std::size_t data_length) {
  using sim::Step;
  using L = protocol::Limits;
  std::vector<ReplyByte> bytes{{Step::kAck, 0, "ACK", L::kAck},
                               {Step::kReplyStx, 0, "reply STX", L::kReplyStx},
                               {Step::kHeader, 0, "header", L::kReplyHeader},
                               {Step::kStatus, 0, "status", L::kReplyByte},
                               {Step::kLength, 0, "length", L::kReplyByte}};
  for (std::size_t i = 0; i < data_length; ++i) {
    bytes.push_back({Step::kData, i, "data byte " + std::to_string(i), L::kReplyByte});
  }
  bytes.push_back({Step::kCheck, 0, "check", L::kReplyByte});
  bytes.push_back({Step::kEtx, 0, "ETX", L::kReplyByte});
  return bytes;
}

// A fault at one reply byte, for exchanges of one command (the ACK comes
// before the command is known and hits the next exchange whatever it is).
inline sim::Fault At(sim::Fault fault, const ReplyByte& b, std::uint8_t command) {
  fault.step = b.step;
  fault.data_index = b.data_index;
  return b.step == sim::Step::kAck ? fault : fault.For(command);
}

}  // namespace tavik::robust
