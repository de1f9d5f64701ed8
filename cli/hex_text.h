// Bytes as text and back, for the tool's messages and arguments.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "card_image.h"

namespace tavik::cli {

std::string FormatHex(std::span<const std::uint8_t> bytes, std::string_view separator = "");
std::string FormatAscii(std::span<const std::uint8_t> bytes);
// 32 hexadecimal digits; a usage error naming what is wrong otherwise.
card::Block ParseBlockHex(std::string_view text);

}  // namespace tavik::cli
