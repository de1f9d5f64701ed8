// The value-block format check: the value and address, or which part is wrong.
#include <gtest/gtest.h>

#include <climits>

#include "value_block.h"

namespace tavik::card {
namespace {

constexpr const char* kInverse = "not a value block: bytes 4-7 are not the inverse of the value in bytes 0-3";
constexpr const char* kRepeat = "not a value block: bytes 8-11 do not repeat the value in bytes 0-3";
constexpr const char* kAddress =
    "not a value block: bytes 12-15 are not address, inverted address, address, inverted address";

TEST(ValueBlockCheck, GoodBlocksGiveValueAndAddress) {
  for (const std::int32_t value : {0, 100, -1, INT32_MIN, INT32_MAX}) {
    for (const int address_number : {0, 6, 0xFF}) {
      const auto address = static_cast<std::uint8_t>(address_number);
      const auto checked = CheckValueBlock(EncodeValueBlock(value, address));
      ASSERT_TRUE(checked) << value << " " << int{address} << ": " << checked.error;
      EXPECT_EQ(checked->value, value);
      EXPECT_EQ(checked->address, address);
    }
  }
  // The datasheet's layout, byte for byte: 100 at address 6.
  const Block hundred = {0x64, 0, 0, 0, 0x9B, 0xFF, 0xFF, 0xFF, 0x64, 0, 0, 0, 0x06, 0xF9, 0x06, 0xF9};
  ASSERT_TRUE(CheckValueBlock(hundred));
  EXPECT_EQ(CheckValueBlock(hundred)->value, 100);
}

TEST(ValueBlockCheck, EachBrokenByteIsNamed) {
  const Block good = EncodeValueBlock(1234, 9);
  for (int byte = 0; byte < 16; ++byte) {
    Block broken = good;
    broken[byte] ^= 0x01;
    const auto checked = CheckValueBlock(broken);
    ASSERT_FALSE(checked) << "byte " << byte;
    // A change to bytes 0-3 already breaks the inverse in 4-7.
    const char* expected = byte < 8 ? kInverse : byte < 12 ? kRepeat : kAddress;
    EXPECT_EQ(checked.error, expected) << "byte " << byte;
    EXPECT_FALSE(DecodeValueBlock(broken)) << "byte " << byte;
  }
}

TEST(ValueBlockCheck, BlankBlocksAreNotValueBlocks) {
  EXPECT_EQ(CheckValueBlock(Block{}).error, kInverse);
  Block ones;
  ones.fill(0xFF);
  EXPECT_EQ(CheckValueBlock(ones).error, kInverse);
}

}  // namespace
}  // namespace tavik::card
