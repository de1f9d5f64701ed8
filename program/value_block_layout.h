// The card family's value block: a signed 32-bit amount kept three times
// (plain, inverted, plain) with the block's own address, so that the card can
// add to it and subtract from it itself.
#ifndef PELCARD_VALUE_BLOCK_LAYOUT_H
#define PELCARD_VALUE_BLOCK_LAYOUT_H

#include <array>
#include <cstdint>

using BlockBytes = std::array<std::uint8_t, 16>;

// Bytes 0-3 the amount, least significant byte first; 4-7 their inverse;
// 8-11 the amount again; 12-15 the absolute block number, its inverse, the
// number, its inverse.
BlockBytes ValueBlockBytes(std::int32_t amount, int absoluteBlock);

#endif
