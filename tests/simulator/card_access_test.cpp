// The card's access-condition tables, row by row, checked through the card
// itself: authenticate with key A or key B and try each operation.
#include <gtest/gtest.h>

#include <string>

#include "access_conditions.h"
#include "mifare_card.h"
#include "value_block.h"

namespace tavik::sim {
namespace {

// Distinct key A and key B values, written into sector 1's trailer by CardWith, so each
// authentication tells the two key types apart; the later tests on DemoCard use the all-FF key
// instead.
const Key kKeyA = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
const Key kKeyB = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
// Sector 1 covers blocks 4 to 7: data blocks 4, 5 and 6, and block 7 as its trailer.
constexpr int kSector = 1;
constexpr int kTrailer = 7;

// Packs a string of three '0'/'1' characters as C1 C2 C3 into a 3-bit code, C1 highest: "011"
// gives 0<<2 | 1<<1 | 1 = 3, and "100" gives 4. The string must hold at least three such
// characters.
std::uint8_t Code(const std::string& c1c2c3) {
  return static_cast<std::uint8_t>((c1c2c3[0] - '0') << 2 | (c1c2c3[1] - '0') << 1 | (c1c2c3[2] - '0'));
}

// Sector 1 with the given conditions for its three data blocks and its
// trailer; block 5 holds a value block of 50.
MifareCard CardWith(std::uint8_t data_code, std::uint8_t trailer_code, std::uint8_t gp_byte = 0x69) {
  // Trailer layout built below: bytes 0-5 key A, 6-8 the encoded access bytes, 9 the
  // general-purpose byte, 10-15 key B. The codes list the three data blocks first, then the
  // trailer.
  CardImage image = DemoCard();
  const auto access = EncodeAccessBits({data_code, data_code, data_code, trailer_code});
  Block trailer{};
  std::copy(kKeyA.begin(), kKeyA.end(), trailer.begin());
  std::copy(access.begin(), access.end(), trailer.begin() + 6);
  trailer[9] = gp_byte;
  std::copy(kKeyB.begin(), kKeyB.end(), trailer.begin() + 10);
  MifareCard card(image);
  card.SetBlock(kTrailer, trailer);
  // Block 5 is set only after the trailer, as a value block holding 50 with address byte 5, so the
  // decrement checks can read back 49 or 50.
  card.SetBlock(5, EncodeValueBlock(50, 5));
  return card;
}

// Each call wakes and reselects the card by its own UID before authenticating sector 1 with the
// key of the given type. The tests call it again before every operation to start from a fresh
// session; only the authentication status is returned.
Status SelectAndAuth(MifareCard& card, KeyType key) {
  card.Wake(false);
  card.Select(card.GetUid());
  return card.Authenticate(key, kSector, key == KeyType::A ? kKeyA : kKeyB);
}

// A who string lists the allowed key letters, such as "AB" or "B"; "-" contains neither letter, so
// it allows no key.
bool Allows(const std::string& who, KeyType key) {
  return who.find(key == KeyType::A ? 'A' : 'B') != std::string::npos;
}

TEST(AccessBits, FactoryBytesDecodeToTransportConditions) {
  // The factory access bytes decode to code 000 for every data block and 001 for the trailer.
  const std::uint8_t factory[3] = {0xFF, 0x07, 0x80};
  const auto codes = DecodeAccessBits(factory);
  ASSERT_TRUE(codes.has_value());
  EXPECT_EQ(*codes, (AccessCodes{0, 0, 0, 1}));  // data 000, trailer 001
}

TEST(AccessBits, EveryCombinationSurvivesEncodeAndDecode) {
  // Walks all 4096 sets of four 3-bit codes, taken from bits 0-2, 3-5, 6-8 and 9-11 of n: n = 83
  // (binary 1010011) gives {3, 2, 1, 0}.
  for (int n = 0; n < 8 * 8 * 8 * 8; ++n) {
    const AccessCodes codes = {static_cast<std::uint8_t>(n & 7), static_cast<std::uint8_t>(n >> 3 & 7),
                               static_cast<std::uint8_t>(n >> 6 & 7), static_cast<std::uint8_t>(n >> 9 & 7)};
    const auto bytes = EncodeAccessBits(codes);
    EXPECT_EQ(DecodeAccessBits(bytes.data()), codes) << n;
  }
}

TEST(AccessBits, AnyBitDisagreeingWithItsInvertedCopyIsRejected) {
  // Flips each of the 24 access-byte bits in turn. Any single flip leaves a bit that no longer
  // matches its inverted copy, so decoding must yield no value.
  const auto good = EncodeAccessBits({0, 0, 0, 1});
  for (int byte = 0; byte < 3; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      auto bad = good;
      bad[byte] = static_cast<std::uint8_t>(bad[byte] ^ (1 << bit));
      EXPECT_FALSE(DecodeAccessBits(bad.data()).has_value()) << "byte " << byte << " bit " << bit;
    }
  }
}

// Data blocks: who may read, write, increment, and decrement/transfer.
struct DataRow {
  const char* bits;
  const char* read;
  const char* write;
  const char* increment;
  const char* decrement;
};
// One row for each C1C2C3 code; the letters say which keys each operation accepts.
const DataRow kDataTable[] = {
    {"000", "AB", "AB", "AB", "AB"}, {"010", "AB", "-", "-", "-"},  {"100", "AB", "B", "-", "-"},
    {"110", "AB", "B", "B", "AB"},   {"001", "AB", "-", "-", "AB"}, {"011", "B", "B", "-", "-"},
    {"101", "B", "-", "-", "-"},     {"111", "-", "-", "-", "-"},
};

TEST(DataBlockAccess, FollowsTheCardTable) {
  // Trailer 011 keeps key B secret, so key B is a real key here.
  const std::uint8_t trailer = Code("011");
  for (const DataRow& row : kDataTable) {
    for (const KeyType key : {KeyType::A, KeyType::B}) {
      const std::string where = std::string(row.bits) + (key == KeyType::A ? " key A " : " key B ");
      // Turns a who string into the status expected for the key in use.
      const auto expect = [&](const char* who) { return Allows(who, key) ? Status::kOk : Status::kAccessDenied; };

      // A fresh card for each operation, so one check's write, value change or refusal cannot
      // affect the next. A refusal can leave the card idle, as TrailerAccess checks.
      MifareCard card = CardWith(Code(row.bits), trailer);
      ASSERT_EQ(SelectAndAuth(card, key), Status::kOk) << where;
      Block out{};
      EXPECT_EQ(card.Read(4, out), expect(row.read)) << where << "read";

      card = CardWith(Code(row.bits), trailer);
      // Not asserted again: authentication with this row and key already succeeded on an identical
      // card above.
      SelectAndAuth(card, key);
      Block text{};
      text.fill(0x5A);
      EXPECT_EQ(card.Write(4, text), expect(row.write)) << where << "write";
      // A permitted write must change block 4; a refused write must leave it as it was.
      EXPECT_EQ(card.GetBlock(4) == text, Allows(row.write, key)) << where << "write lands";

      card = CardWith(Code(row.bits), trailer);
      SelectAndAuth(card, key);
      EXPECT_EQ(card.Value(ValueOp::kIncrement, 5, 1, 5), expect(row.increment)) << where << "increment";

      card = CardWith(Code(row.bits), trailer);
      SelectAndAuth(card, key);
      EXPECT_EQ(card.Value(ValueOp::kDecrement, 5, 1, 5), expect(row.decrement)) << where << "decrement";
      // The value 50 drops by 1 to 49 only when decrement is allowed for this key. The increment
      // check above used its own card, so it cannot change this value.
      EXPECT_EQ(DecodeValueBlock(card.GetBlock(5))->value, Allows(row.decrement, key) ? 49 : 50) << where;
    }
  }
}

// Trailer: who may read the access bytes and key B, and write key A, the
// access bytes and key B. Key A never reads back.
struct TrailerRow {
  const char* bits;
  const char* read_access;
  const char* read_key_b;
  const char* write_key_a;
  const char* write_access;
  const char* write_key_b;
};
// The rows whose read_key_b column allows key A (000, 010 and 001) leave key B readable.
const TrailerRow kTrailerTable[] = {
    {"000", "A", "A", "A", "-", "A"},  {"010", "A", "A", "-", "-", "-"},  {"100", "AB", "-", "B", "-", "B"},
    {"110", "AB", "-", "-", "-", "-"}, {"001", "A", "A", "A", "A", "A"},  {"011", "AB", "-", "B", "B", "B"},
    {"101", "AB", "-", "-", "B", "-"}, {"111", "AB", "-", "-", "-", "-"},
};

TEST(TrailerAccess, FollowsTheCardTable) {
  for (const TrailerRow& row : kTrailerTable) {
    const std::uint8_t code = Code(row.bits);
    for (const KeyType key : {KeyType::A, KeyType::B}) {
      const std::string where = std::string(row.bits) + (key == KeyType::A ? " key A " : " key B ");
      MifareCard card = CardWith(0, code);
      const Block stored = card.GetBlock(kTrailer);
      // Only in rows 000, 010 and 001, and only with key B: the loop moves on after showing that
      // the read is refused and the card falls back to idle.
      if (key == KeyType::B && Allows(row.read_key_b, KeyType::A)) {
        // A key B that can be read is data, not a key: it authenticates,
        // then the card refuses every access.
        ASSERT_EQ(SelectAndAuth(card, key), Status::kOk) << where;
        Block out{};
        EXPECT_EQ(card.Read(kTrailer, out), Status::kAccessDenied) << where;
        EXPECT_EQ(card.State(), CardState::kIdle) << where;
        continue;
      }
      ASSERT_EQ(SelectAndAuth(card, key), Status::kOk) << where;
      Block out{};
      ASSERT_EQ(card.Read(kTrailer, out), Status::kOk) << where;
      Block expected{};
      // The expected block starts as zeros, and key A's bytes 0-5 always read as zeros. Bytes 6-9
      // (the access bytes and the general-purpose byte) are copied when readable, and key B's
      // bytes 10-15 likewise.
      if (Allows(row.read_access, key)) std::copy_n(stored.begin() + 6, 4, expected.begin() + 6);
      if (Allows(row.read_key_b, key)) std::copy_n(stored.begin() + 10, 6, expected.begin() + 10);
      EXPECT_EQ(out, expected) << where << "read";

      // Change one part at a time: key A, the general-purpose byte, key B.
      const struct {
        // Byte flipped in the trailer: 0 lies in key A, 9 is the general-purpose byte (governed by
        // the access-bytes column), and 12 lies inside key B.
        int at;
        const char* who;
        const char* name;
      } parts[] = {
          {0, row.write_key_a, "key A"}, {9, row.write_access, "access bytes"}, {12, row.write_key_b, "key B"}};
      for (const auto& part : parts) {
        card = CardWith(0, code);
        SelectAndAuth(card, key);
        Block changed = stored;
        // Flips one bit of one byte, so the new trailer differs from the stored one in just this
        // part.
        changed[part.at] ^= 0x01;
        const Status s = card.Write(kTrailer, changed);
        EXPECT_EQ(s, Allows(part.who, key) ? Status::kOk : Status::kAccessDenied) << where << part.name;
        // A refused write must leave the whole stored trailer unchanged.
        EXPECT_EQ(card.GetBlock(kTrailer), s == Status::kOk ? changed : stored) << where << part.name;
      }
    }
  }
}

TEST(DataBlockAccess, ReadableKeyBOpensNothing) {
  // Transport trailer (001) leaves key B readable; even data blocks open to
  // key A or B (000) refuse it.
  MifareCard card = CardWith(Code("000"), Code("001"));
  ASSERT_EQ(SelectAndAuth(card, KeyType::B), Status::kOk);
  Block out{};
  EXPECT_EQ(card.Read(4, out), Status::kAccessDenied);
  // Reauthenticates because the refused read above can leave the card idle.
  SelectAndAuth(card, KeyType::B);
  EXPECT_EQ(card.Write(4, Block{}), Status::kAccessDenied);
  SelectAndAuth(card, KeyType::B);
  EXPECT_EQ(card.Value(ValueOp::kDecrement, 5, 1, 5), Status::kAccessDenied);
  // Key A still opens block 4 on the same card after key B's refusals.
  ASSERT_EQ(SelectAndAuth(card, KeyType::A), Status::kOk);
  EXPECT_EQ(card.Read(4, out), Status::kOk);
}

TEST(TrailerAccess, RewritingLockedPartsUnchangedIsAllowed) {
  // 100: key A and key B writable with key B, access bytes never. A write
  // that keeps the access bytes as they are goes through.
  MifareCard card = CardWith(0, Code("100"));
  ASSERT_EQ(SelectAndAuth(card, KeyType::B), Status::kOk);
  Block next = card.GetBlock(kTrailer);
  next.fill(0x11);
  // Every byte becomes 0x11 except bytes 6-9, which are copied back from the stored trailer, so
  // both keys change while the locked part stays the same.
  std::copy_n(card.GetBlock(kTrailer).begin() + 6, 4, next.begin() + 6);
  EXPECT_EQ(card.Write(kTrailer, next), Status::kOk);
  EXPECT_EQ(card.GetBlock(kTrailer), next);
}

TEST(TrailerAccess, WritingBrokenAccessBitsLocksTheSectorForGood) {
  const Key ff = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  MifareCard card(DemoCard());
  card.Wake(false);
  card.Select(card.GetUid());
  ASSERT_EQ(card.Authenticate(KeyType::A, kSector, ff), Status::kOk);
  Block trailer = card.GetBlock(kTrailer);
  // Byte 6 now breaks its inverted copy, so the access bytes no longer decode, as the single-bit
  // test above shows for any broken bit.
  trailer[6] = 0x00;  // inverted copies no longer match
  ASSERT_EQ(card.Write(kTrailer, trailer), Status::kOk);

  Block repaired = trailer;
  // Byte 6 is put back to 0xFF, but the card must refuse even this write.
  repaired[6] = 0xFF;
  for (const KeyType key : {KeyType::A, KeyType::B}) {
    card.Wake(false);
    card.Select(card.GetUid());
    ASSERT_EQ(card.Authenticate(key, kSector, ff), Status::kOk);
    Block out{};
    EXPECT_EQ(card.Read(4, out), Status::kAccessDenied);
    card.Wake(false);
    card.Select(card.GetUid());
    // Not asserted: the same authentication just succeeded above in this loop pass.
    card.Authenticate(key, kSector, ff);
    EXPECT_EQ(card.Write(kTrailer, repaired), Status::kAccessDenied) << "not even a repair";
  }
}

TEST(ManufacturerBlock, IsReadOnlyEvenUnderTransportConditions) {
  const Key ff = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  MifareCard card(DemoCard());
  card.Wake(false);
  card.Select(card.GetUid());
  // Sector 0 under the all-FF key: block 0 reads back as stored, yet a write is refused and leaves
  // it unchanged.
  ASSERT_EQ(card.Authenticate(KeyType::A, 0, ff), Status::kOk);
  Block out{};
  ASSERT_EQ(card.Read(0, out), Status::kOk);
  EXPECT_EQ(out, card.GetBlock(0));
  EXPECT_EQ(card.Write(0, Block{}), Status::kAccessDenied);
  EXPECT_EQ(card.GetBlock(0), out);
}

}  // namespace
}  // namespace tavik::sim
