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

Result<ValueBlock> CheckValueBlock(const Block& b) {
  using R = Result<ValueBlock>;
  const std::uint32_t v = Le32(b, 0);
  if (Le32(b, 4) != ~v) return R::Fail("not a value block: bytes 4-7 are not the inverse of the value in bytes 0-3");
  if (Le32(b, 8) != v) return R::Fail("not a value block: bytes 8-11 do not repeat the value in bytes 0-3");
  const std::uint8_t a = b[12];
  if (b[13] != static_cast<std::uint8_t>(~a) || b[14] != a || b[15] != static_cast<std::uint8_t>(~a)) {
    return R::Fail("not a value block: bytes 12-15 are not address, inverted address, address, inverted address");
  }
  return R::Ok(ValueBlock{static_cast<std::int32_t>(v), a});
}

std::optional<ValueBlock> DecodeValueBlock(const Block& b) { return CheckValueBlock(b).value; }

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
