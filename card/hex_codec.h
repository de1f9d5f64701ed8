// Bytes as hexadecimal text and back, and bytes as printable ASCII.
//
// Parsing accepts upper- and lower-case digits. Spaces, tabs and colons may
// stand between bytes ("FF FF", "ff:ff", "FFFF"), never between the two digits
// of one byte. Anything else is refused with a message that names what was
// wrong: the character and its position (1-based), a digit left alone, or how
// many bytes were expected against how many were given.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parse_result.h"

namespace tavik::card {

// Exactly `count` bytes.
Result<std::vector<std::uint8_t>> ParseHex(std::string_view text, std::size_t count);

template <std::size_t N>
Result<std::array<std::uint8_t, N>> ParseHexArray(std::string_view text) {
  auto bytes = ParseHex(text, N);
  if (!bytes) return Result<std::array<std::uint8_t, N>>::Fail(std::move(bytes.error));
  std::array<std::uint8_t, N> out{};
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return Result<std::array<std::uint8_t, N>>::Ok(out);
}

// Upper-case digits, `separator` between bytes: {0xAB, 0x01} -> "AB01" or "AB 01".
std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator = "");
// One character a byte: 0x20..0x7E as themselves, every other byte as '.'.
std::string PrintableText(std::span<const std::uint8_t> bytes);

}  // namespace tavik::card
