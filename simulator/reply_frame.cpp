/*
 * Builds the reply frame byte by byte, tagging each byte with its step so faults can target it,
 * and computes the XOR check shared by replies and incoming commands.
 */
#include "reply_frame.h"

#include "frame_protocol.h"

namespace tavik::sim {

std::uint8_t FrameCheck(std::uint8_t second, std::span<const std::uint8_t> data) {
  // The length byte joins the XOR; with no data and status 0, the check equals the header byte.
  auto check = static_cast<std::uint8_t>(protocol::kHeader ^ second ^ static_cast<std::uint8_t>(data.size()));
  for (const std::uint8_t b : data) check ^= b;
  return check;
}

std::vector<WireByte> BuildReplyFrame(std::uint8_t status, std::span<const std::uint8_t> data) {
  std::vector<WireByte> frame;
  frame.reserve(data.size() + 5);
  frame.push_back({Step::kHeader, 0, protocol::kHeader});
  frame.push_back({Step::kStatus, 0, status});
  frame.push_back({Step::kLength, 0, static_cast<std::uint8_t>(data.size())});
  for (std::size_t i = 0; i < data.size(); ++i) frame.push_back({Step::kData, i, data[i]});
  frame.push_back({Step::kCheck, 0, FrameCheck(status, data)});
  frame.push_back({Step::kEtx, 0, protocol::kEtx});
  return frame;
}

}  // namespace tavik::sim
