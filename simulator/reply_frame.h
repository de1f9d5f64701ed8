// The bytes of the reader's reply, each tagged with its step, so faults can
// hit any one of them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fault.h"

namespace tavik::sim {

struct WireByte {
  Step step;
  std::size_t data_index;  // position among the data bytes when step is kData
  std::uint8_t value;
};

// Header 0xAA, status, length, data, XOR check of all of those, ETX.
// The STX that announces the reply is sent on its own, before the host's ACK.
std::vector<WireByte> BuildReplyFrame(std::uint8_t status, std::span<const std::uint8_t> data);

// XOR of the header, command or status, length and data bytes.
std::uint8_t FrameCheck(std::uint8_t second, std::span<const std::uint8_t> data);

}  // namespace tavik::sim
