// Value-block format and the increment, decrement and transfer the card does with it.
#include "value_block.h"

#include <gtest/gtest.h>

#include <climits>

#include "mifare_card.h"

namespace tavik::sim {
namespace {

TEST(ValueFormat, EncodesTheCardLayout) {
  const Block b = EncodeValueBlock(100, 6);
  const Block expected = {0x64, 0x00, 0x00, 0x00, 0x9B, 0xFF, 0xFF, 0xFF,
                          0x64, 0x00, 0x00, 0x00, 0x06, 0xF9, 0x06, 0xF9};
  EXPECT_EQ(b, expected);
}

TEST(ValueFormat, RoundTripsExtremes) {
  for (const std::int32_t v : {0, 1, -1, 100, INT32_MAX, INT32_MIN}) {
    const auto decoded = DecodeValueBlock(EncodeValueBlock(v, 0x2A));
    ASSERT_TRUE(decoded.has_value()) << v;
    EXPECT_EQ(decoded->value, v);
    EXPECT_EQ(decoded->address, 0x2A);
  }
}

// All 16 × 8 = 128 single-bit flips of a good block must be refused, so each byte is checked
// against its duplicate or inverse.
TEST(ValueFormat, AnySingleBitOffIsNotAValueBlock) {
  const Block good = EncodeValueBlock(100, 6);
  for (int byte = 0; byte < kBlockSize; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Block bad = good;
      bad[byte] = static_cast<std::uint8_t>(bad[byte] ^ (1 << bit));
      EXPECT_FALSE(DecodeValueBlock(bad).has_value()) << "byte " << byte << " bit " << bit;
    }
  }
  EXPECT_FALSE(DecodeValueBlock(Block{}).has_value()) << "an empty block";
}

// A demo card selected and authenticated on sector 1 with key A.
class ValueOps : public ::testing::Test {
 protected:
  void SetUp() override {
    card_.Wake(false);
    card_.Select(card_.GetUid());
    ASSERT_EQ(card_.Authenticate(KeyType::A, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Status::kOk);
  }
  // value() throws if the block is not in value format, which fails the calling test.
  std::int32_t ValueAt(int block) const { return DecodeValueBlock(card_.GetBlock(block)).value().value; }
  // Each test gets a fresh copy of the demo card, so earlier writes do not carry over.
  MifareCard card_{DemoCard()};  // block 6 holds 100
};

TEST_F(ValueOps, ArithmeticTable) {
  // Overflow rows expect the start value to stay. For example, decrementing 0 by INT32_MIN would
  // give 2^31, one past INT32_MAX, so that row expects kValueOverflow and 0.
  const struct {
    ValueOp op;
    std::int32_t start;
    std::int32_t amount;
    Status status;
    std::int32_t result;
  } rows[] = {
      {ValueOp::kIncrement, 100, 5, Status::kOk, 105},
      {ValueOp::kDecrement, 100, 30, Status::kOk, 70},
      {ValueOp::kDecrement, 100, 130, Status::kOk, -30},
      {ValueOp::kIncrement, 100, -1, Status::kOk, 99},  // amounts are signed
      {ValueOp::kDecrement, 100, -1, Status::kOk, 101},
      {ValueOp::kIncrement, 100, 0, Status::kOk, 100},
      {ValueOp::kIncrement, INT32_MAX - 1, 1, Status::kOk, INT32_MAX},
      {ValueOp::kIncrement, INT32_MAX, 1, Status::kValueOverflow, INT32_MAX},
      {ValueOp::kDecrement, INT32_MIN, 1, Status::kValueOverflow, INT32_MIN},
      {ValueOp::kDecrement, 0, INT32_MIN, Status::kValueOverflow, 0},
      {ValueOp::kIncrement, INT32_MIN, -1, Status::kValueOverflow, INT32_MIN},
  };
  // SetUp runs again before each row to re-select and re-authenticate the card, because a refused
  // operation drops the card to idle, as the next test checks.
  for (const auto& row : rows) {
    SetUp();
    // Source and target are both block 6, and the address byte is 6 too, so each row changes the
    // block in place.
    card_.SetBlock(6, EncodeValueBlock(row.start, 6));
    EXPECT_EQ(card_.Value(row.op, 6, row.amount, 6), row.status) << row.start << " " << row.amount;
    EXPECT_EQ(ValueAt(6), row.result) << row.start << " " << row.amount;
  }
}

TEST_F(ValueOps, RefusalsLeaveTheBlockAndDropTheCardToIdle) {
  EXPECT_EQ(card_.Value(ValueOp::kIncrement, 4, 1, 4), Status::kNotValueBlock);  // text block
  EXPECT_EQ(card_.State(), CardState::kIdle);
  // A freshly built demo card gives the untouched contents of block 4 for comparison.
  EXPECT_EQ(card_.GetBlock(4), MifareCard(DemoCard()).GetBlock(4));
  SetUp();
  // Block 8 lies in sector 2, outside the sector 1 authentication.
  EXPECT_EQ(card_.Value(ValueOp::kIncrement, 6, 1, 8), Status::kNotAuthenticated) << "target in sector 2";
  SetUp();
  // Block 7 is the last block of sector 1, its trailer.
  EXPECT_EQ(card_.Value(ValueOp::kIncrement, 6, 1, 7), Status::kAccessDenied) << "target is the trailer";
  EXPECT_EQ(ValueAt(6), 100);
}

TEST_F(ValueOps, TransferToAnotherBlockKeepsTheSourceAddress) {
  // Decrementing 100 by 40 from block 6 writes 60 into block 5, and the address byte stays 6.
  ASSERT_EQ(card_.Value(ValueOp::kDecrement, 6, 40, 5), Status::kOk);
  EXPECT_EQ(card_.GetBlock(5), EncodeValueBlock(60, 6));
  EXPECT_EQ(ValueAt(6), 100) << "the source is only read";
}

}  // namespace
}  // namespace tavik::sim
