// The card's value-block format: value, inverted value, value (4 bytes each,
// least significant first), then address, inverted address, address, inverted address.
#pragma once

#include <cstdint>
#include <optional>

#include "card_image.h"

namespace tavik::card {

struct ValueBlock {
  std::int32_t value = 0;
  std::uint8_t address = 0;
};

// None when the block is not in valid value format.
std::optional<ValueBlock> DecodeValueBlock(const Block& block);
Block EncodeValueBlock(std::int32_t value, std::uint8_t address);

}  // namespace tavik::card
