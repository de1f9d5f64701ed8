/*
 * Converts between bytes and hex text. ParseHex makes two passes over the text. The first checks
 * every character and counts the digits, so a bad character, a text without digits or an odd count
 * is reported before any pairing. The second pass pairs adjacent digits into bytes and compares
 * their number with the count asked for.
 */
#include "hex_codec.h"

namespace tavik::card {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ':'; }

// A character for a message: itself when printable, else its code.
std::string Shown(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Unprintable characters show as their code, e.g. a newline as "byte 0x0A", so control bytes
  // never reach a message raw.
  return std::string("byte 0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

std::string Expected(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte (" : " bytes (") + std::to_string(count * 2) +
         " hex digits)";
}

}  // namespace

Result<std::vector<std::uint8_t>> ParseHex(std::string_view text, std::size_t count) {
  using R = Result<std::vector<std::uint8_t>>;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsSeparator(text[i])) continue;
    if (DigitValue(text[i]) < 0) {
      return R::Fail("not a hex digit: " + Shown(text[i]) + " at position " + std::to_string(i + 1));
    }
    ++digits;
  }
  if (digits == 0) return R::Fail("no hex digits: expected " + Expected(count));
  if (digits % 2 != 0) {
    return R::Fail("odd number of hex digits (" + std::to_string(digits) + "): a byte takes two");
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsSeparator(text[i])) continue;
    // The first pass guarantees that the next character, if it is not a separator, is a digit. "F
    // F F F" passes the even-count check but fails here at position 1.
    if (i + 1 == text.size() || IsSeparator(text[i + 1])) {
      return R::Fail("a byte's two hex digits must stand together: the digit at position " +
                     std::to_string(i + 1) + " stands alone");
    }
    bytes.push_back(static_cast<std::uint8_t>(DigitValue(text[i]) << 4 | DigitValue(text[i + 1])));
    ++i;
  }
  // The message gives the digit count: "FFFF" with count 6 reads "expected 6 bytes (12 hex
  // digits), got 4 hex digits".
  if (bytes.size() != count) {
    return R::Fail("wrong length: expected " + Expected(count) + ", got " + std::to_string(digits) +
                   " hex digits");
  }
  return R::Ok(std::move(bytes));
}

std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * (2 + separator.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The separator goes only between bytes, and an empty span gives an empty string.
    if (i > 0) text += separator;
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string PrintableText(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const std::uint8_t b : bytes) text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  return text;
}

}  // namespace tavik::card
