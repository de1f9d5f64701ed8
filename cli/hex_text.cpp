#include "hex_text.h"

#include "cli_error.h"

namespace tavik::cli {

// TEMPORARY until the card library's hex text lands.
std::string FormatHex(std::span<const std::uint8_t> bytes, std::string_view separator) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += separator;
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string FormatAscii(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  return text;
}

card::Block ParseBlockHex(std::string_view text) {
  card::Block block{};
  if (text.size() != 32) throw UsageError("a block is 32 hexadecimal digits, not " + std::to_string(text.size()));
  for (std::size_t i = 0; i < 16; ++i) {
    const auto digit = [&](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      throw UsageError(std::string("not a hexadecimal digit: '") + c + "'");
    };
    block[i] = static_cast<std::uint8_t>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
  }
  return block;
}

}  // namespace tavik::cli
