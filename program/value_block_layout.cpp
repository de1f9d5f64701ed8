/*
 * Builds a 16-byte value block: each amount byte is written plain, inverted and plain again. Only
 * the low byte of absoluteBlock is kept, so block 6 gives bytes 12-15 of 06 F9 06 F9.
 */
#include "value_block_layout.h"

BlockBytes ValueBlockBytes(std::int32_t amount, int absoluteBlock) {
  const auto pattern = static_cast<std::uint32_t>(amount);
  const auto address = static_cast<std::uint8_t>(absoluteBlock);
  BlockBytes block{};
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(pattern >> (8 * i));
    block[i] = byte;
    block[4 + i] = static_cast<std::uint8_t>(~byte);
    block[8 + i] = byte;
  }
  block[12] = address;
  block[13] = static_cast<std::uint8_t>(~address);
  block[14] = address;
  block[15] = static_cast<std::uint8_t>(~address);
  return block;
}
