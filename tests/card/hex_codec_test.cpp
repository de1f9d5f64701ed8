// Hexadecimal text of an exact length, and bytes shown as hex and ASCII.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hex_codec.h"

namespace tavik::card {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexCodec, AcceptsEitherCaseAndSeparatorsBetweenBytes) {
  const struct {
    const char* text;
    Bytes bytes;
  } kCases[] = {
      {"A0a1B2", {0xA0, 0xA1, 0xB2}},
      {"a0 a1 b2", {0xA0, 0xA1, 0xB2}},
      {"A0:A1:B2", {0xA0, 0xA1, 0xB2}},
      {"  A0\tA1 : B2  ", {0xA0, 0xA1, 0xB2}},
      {"000000", {0, 0, 0}},
  };
  for (const auto& c : kCases) {
    const auto bytes = ParseHex(c.text, 3);
    ASSERT_TRUE(bytes) << c.text << ": " << bytes.error;
    EXPECT_EQ(*bytes, c.bytes) << c.text;
  }
}

TEST(HexCodec, RefusesWithAMessageNamingWhatIsWrong) {
  const struct {
    std::string text;
    const char* error;
  } kCases[] = {
      {"", "no hex digits: expected 6 bytes (12 hex digits)"},
      {" : ", "no hex digits: expected 6 bytes (12 hex digits)"},
      {"FFFFFFFFFFF", "odd number of hex digits (11): a byte takes two"},
      {"FFFFFFFFFF", "wrong length: expected 6 bytes (12 hex digits), got 10 hex digits"},
      {"FFFFFFFFFFFFFF", "wrong length: expected 6 bytes (12 hex digits), got 14 hex digits"},
      {"FFFFFFFFFFGF", "not a hex digit: 'G' at position 11"},
      {"0xFFFFFFFFFF", "not a hex digit: 'x' at position 2"},
      {"FF-FF-FF-FF-FF-FF", "not a hex digit: '-' at position 3"},
      {std::string("FF\0FFFFFFFFFF", 13), "not a hex digit: byte 0x00 at position 3"},
      {"FF\xC3\xA9" "FFFFFFFF", "not a hex digit: byte 0xC3 at position 3"},
      {"F FFFFFFFFFFF", "a byte's two hex digits must stand together: the digit at position 1 stands alone"},
      {"FFF FFFFFFFFF", "a byte's two hex digits must stand together: the digit at position 3 stands alone"},
  };
  for (const auto& c : kCases) {
    const auto bytes = ParseHex(c.text, 6);
    EXPECT_FALSE(bytes) << c.text;
    EXPECT_EQ(bytes.error, c.error) << c.text;
  }
}

TEST(HexCodec, ArrayFormHasTheExactSize) {
  const auto block = ParseHexArray<16>("00112233445566778899AABBCCDDEEFF");
  ASSERT_TRUE(block) << block.error;
  EXPECT_EQ((*block)[0], 0x00);
  EXPECT_EQ((*block)[15], 0xFF);
  EXPECT_EQ(ParseHexArray<16>("0011").error, "wrong length: expected 16 bytes (32 hex digits), got 4 hex digits");
  EXPECT_EQ(ParseHexArray<1>("").error, "no hex digits: expected 1 byte (2 hex digits)");
}

TEST(HexCodec, FormatsUpperCaseHexAndPrintableAscii) {
  const Bytes bytes = {0x00, 0xAB, 0x7F, 0x41, 0x20, 0x7E, 0x1F, 0xFF};
  EXPECT_EQ(HexText(bytes), "00AB7F41207E1FFF");
  EXPECT_EQ(HexText(bytes, " "), "00 AB 7F 41 20 7E 1F FF");
  EXPECT_EQ(HexText(Bytes{}), "");
  EXPECT_EQ(PrintableText(bytes), "...A ~..");
  // What HexText writes, ParseHex reads back.
  const auto back = ParseHex(HexText(bytes, ":"), bytes.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, bytes);
}

}  // namespace
}  // namespace tavik::card
