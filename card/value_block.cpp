#include "value_block.h"

namespace tavik::card {
namespace {

std::uint32_t Le32(const Block& b, int at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void PutLe32(Block& b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::optional<ValueBlock> DecodeValueBlock(const Block& b) {
  const std::uint32_t v = Le32(b, 0);
  if (Le32(b, 4) != ~v || Le32(b, 8) != v) return std::nullopt;
  const std::uint8_t a = b[12];
  if (b[13] != static_cast<std::uint8_t>(~a) || b[14] != a || b[15] != static_cast<std::uint8_t>(~a)) {
    return std::nullopt;
  }
  return ValueBlock{static_cast<std::int32_t>(v), a};
}

Block EncodeValueBlock(std::int32_t value, std::uint8_t address) {
  Block b{};
  const auto v = static_cast<std::uint32_t>(value);
  PutLe32(b, 0, v);
  PutLe32(b, 4, ~v);
  PutLe32(b, 8, v);
  const auto inv = static_cast<std::uint8_t>(~address);
  b[12] = address;
  b[13] = inv;
  b[14] = address;
  b[15] = inv;
  return b;
}

}  // namespace tavik::card
