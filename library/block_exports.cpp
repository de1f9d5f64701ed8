// Exports that read and write blocks, run value operations and change keys.
#include <algorithm>
#include <array>

#include "TavikMifare32.h"
#include "issue_command.h"

using namespace tavik;
namespace cmd = tavik::protocol::cmd;

namespace {
constexpr std::size_t kBlock = protocol::kBlockLength;
constexpr std::size_t kKeyLength = 6;
// Access bytes and general-purpose byte of the factory (transport) trailer.
constexpr std::array<std::uint8_t, 4> kTransportAccess{0xFF, 0x07, 0x80, 0x69};

int WriteBlock(std::uint8_t block, const std::array<std::uint8_t, kBlock>& bytes) {
  std::array<std::uint8_t, 1 + kBlock> data{block};
  std::copy(bytes.begin(), bytes.end(), data.begin() + 1);
  return IssueCommand(cmd::kWrite, data);
}

// Operation, source block, amount least significant byte first, target block.
int ValueOperation(std::uint8_t operation, int block, int amount) {
  const auto value = static_cast<std::uint32_t>(amount);  // two's complement on the wire
  const std::array<std::uint8_t, 7> data{operation,          LowByte(block),      LowByte(value),
                                         LowByte(value >> 8), LowByte(value >> 16), LowByte(value >> 24),
                                         LowByte(block)};
  return IssueCommand(cmd::kValue, data);
}
}  // namespace

extern "C" {

TAVIK_API int TAVIK_CALL TavikMifare_Read(int block, unsigned char* data) {
  const std::array<std::uint8_t, 1> request{LowByte(block)};
  return IssueCommand(cmd::kRead, request, protocol::kBlockLength, std::span<std::uint8_t>(data, kBlock));
}

TAVIK_API int TAVIK_CALL TavikMifare_Write(int block, const unsigned char* data) {
  std::array<std::uint8_t, kBlock> bytes{};
  std::copy_n(data, kBlock, bytes.begin());
  return WriteBlock(LowByte(block), bytes);
}

TAVIK_API int TAVIK_CALL TavikMifare_Increment(int block, int amount) {
  return ValueOperation(protocol::kOpIncrement, block, amount);
}

TAVIK_API int TAVIK_CALL TavikMifare_Decrment(int block, int amount) {
  return ValueOperation(protocol::kOpDecrement, block, amount);
}

TAVIK_API int TAVIK_CALL TavikMifare_SetKey(int sector, const unsigned char* key_a, const unsigned char* key_b) {
  std::array<std::uint8_t, kBlock> trailer{};
  std::copy_n(key_a, kKeyLength, trailer.begin());
  std::copy(kTransportAccess.begin(), kTransportAccess.end(), trailer.begin() + kKeyLength);
  std::copy_n(key_b, kKeyLength, trailer.begin() + kKeyLength + kTransportAccess.size());
  // Computed in 32 bits, sent as its low byte: sector 15 is block 0x3F.
  const auto trailer_block = static_cast<std::uint32_t>(sector) * 4u + 3u;
  return WriteBlock(LowByte(trailer_block), trailer);
}

}  // extern "C"
