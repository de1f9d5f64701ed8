// The access bits of a sector trailer and the card's access-condition
// tables. A block's condition is the 3-bit code C1 C2 C3 (C1 the high bit).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "card_image.h"

namespace tavik::card {

using AccessCodes = std::array<std::uint8_t, 4>;  // blocks 0, 1, 2 and the trailer

// Decodes access bytes 6..8 of a trailer; none when a bit and its inverted copy disagree.
std::optional<AccessCodes> DecodeAccessBits(const std::uint8_t* bytes);
std::array<std::uint8_t, 3> EncodeAccessBits(const AccessCodes& codes);

enum class DataOp : std::uint8_t { kRead, kWrite, kIncrement, kDecrementTransfer };
bool DataBlockAllows(std::uint8_t code, DataOp op, KeyType key);

enum class TrailerPart : std::uint8_t { kKeyA, kAccessBits, kKeyB };
bool TrailerAllowsRead(std::uint8_t code, TrailerPart part, KeyType key);
bool TrailerAllowsWrite(std::uint8_t code, TrailerPart part, KeyType key);

// Where key B can be read back it is plain data, not a key: the card lets it
// authenticate, then refuses every access.
bool KeyBReadable(std::uint8_t trailer_code);

}  // namespace tavik::card
