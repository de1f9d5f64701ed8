// The card's value-block format: value, inverted value, value (4 bytes each,
// least significant first), then address, inverted address, address, inverted address.
#pragma once

#include <cstdint>
#include <optional>

#include "card_image.h"
#include "parse_result.h"

namespace tavik::card {

struct ValueBlock {
  std::int32_t value = 0;
  std::uint8_t address = 0;
};

// The value and address, or which part of the format is wrong.
Result<ValueBlock> CheckValueBlock(const Block& block);
// None when the block is not in valid value format.
std::optional<ValueBlock> DecodeValueBlock(const Block& block);
Block EncodeValueBlock(std::int32_t value, std::uint8_t address);

}  // namespace tavik::card
