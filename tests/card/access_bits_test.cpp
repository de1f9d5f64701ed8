// Access bits against the card datasheet: well-known byte combinations both
// ways, every code at every position, every broken inverted copy, and the
// text forms a user types.
#include <gtest/gtest.h>

#include <string>

#include "access_text.h"
#include "hex_codec.h"
#include "sector_trailer.h"

namespace tavik::card {
namespace {

// One combination from the datasheet: the four access bytes (trailer bytes 6..9, the last being
// the general-purpose byte) and their codes as text.
struct Known {
  AccessBytes bytes;
  const char* codes_text;  // blocks 0, 1, 2, trailer
};

// Byte 6 = ~C2 ~C1, byte 7 = C1 ~C3, byte 8 = C3 C2 (a nibble each, bit n = block n).
constexpr Known kKnown[] = {
    {{0xFF, 0x07, 0x80, 0x69}, "000,000,000,001"},  // transport configuration
    {{0x78, 0x77, 0x88, 0x69}, "100,100,100,011"},  // data written with key B only, keys by key B
    {{0x7F, 0x07, 0x88, 0x69}, "000,000,000,011"},  // data free, keys and bits by key B
    {{0x08, 0x77, 0x8F, 0x69}, "110,110,110,011"},  // value blocks: key B increments, A|B decrements
    {{0x7F, 0x0F, 0x08, 0x69}, "000,000,000,010"},  // trailer frozen, key B readable
    {{0x0F, 0x00, 0xFF, 0x00}, "011,011,011,011"},
    {{0xFF, 0x0F, 0x00, 0x00}, "000,000,000,000"},
    {{0x00, 0xF0, 0xFF, 0x00}, "111,111,111,111"},  // everything blocked
    {{0x53, 0xCA, 0x5A, 0x00}, "001,010,101,110"},  // a different code in each block
};

// Checks both directions for each entry. For the transport entry, byte 8 = 0x80 gives C3 = 1 at
// the trailer and byte 7's low nibble 7 is its inverse. The F nibbles of byte 6 give C1 = C2 = 0
// everywhere, so the trailer reads 001 and blocks 0..2 read 000.
TEST(AccessBits, KnownCombinationsEncodeAndDecode) {
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.codes_text);
    const auto codes = ParseAccessCodes(k.codes_text);
    ASSERT_TRUE(codes) << codes.error;
    // The general-purpose byte is passed through unchanged, so it is taken from the entry.
    EXPECT_EQ(EncodeAccessBytes(*codes, k.bytes[3]), k.bytes);

    const auto decoded = DecodeAccessBytes(k.bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(AccessCodesText(decoded->codes), k.codes_text);
    EXPECT_EQ(decoded->general_purpose, k.bytes[3]);
  }
}

// The one-argument encoding must end in 0x69, as the transport bytes do.
TEST(AccessBits, TransportIsTheDefaultEncoding) {
  EXPECT_EQ(EncodeAccessBytes({0, 0, 0, 1}), kTransportAccessBytes);
}

TEST(AccessBits, EveryCodeAtEveryPositionRoundTrips) {
  // There are 4096 combinations, three bits per position: all & 7 is block 0, then come blocks 1,
  // 2 and the trailer. For example, all = 9 gives codes {1, 1, 0, 0}.
  for (int all = 0; all < 8 * 8 * 8 * 8; ++all) {
    const AccessCodes codes = {static_cast<std::uint8_t>(all & 7), static_cast<std::uint8_t>(all >> 3 & 7),
                               static_cast<std::uint8_t>(all >> 6 & 7), static_cast<std::uint8_t>(all >> 9 & 7)};
    const std::string text = AccessCodesText(codes);
    // 0x5A is an arbitrary general-purpose byte. ASSERT stops at the first bad combination instead
    // of reporting thousands.
    const auto decoded = DecodeAccessBytes(EncodeAccessBytes(codes, 0x5A));
    ASSERT_TRUE(decoded) << text << ": " << decoded.error;
    ASSERT_EQ(decoded->codes, codes) << text;
    const auto parsed = ParseAccessCodes(text);
    ASSERT_TRUE(parsed && *parsed == codes) << text;
  }
}

TEST(AccessBits, EverySingleBitFlipIsRefusedAndNamed) {
  // Which C and which block each bit of bytes 6..8 carries (bit 7 first).
  const char* kC[3][2] = {{"C2", "C1"}, {"C1", "C3"}, {"C3", "C2"}};
  const char* kBlock[4] = {"block 0", "block 1", "block 2", "the trailer"};
  for (const Known& k : kKnown) {
    for (int byte = 0; byte < 3; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        AccessBytes broken = k.bytes;
        // The XOR flips exactly one bit, so each of the 9 entries yields 24 broken copies, each
        // with exactly one disagreeing pair.
        broken[byte] = static_cast<std::uint8_t>(broken[byte] ^ (1 << bit));
        const auto decoded = DecodeAccessBytes(broken);
        ASSERT_FALSE(decoded) << k.codes_text << " byte " << byte << " bit " << bit;
        // kC[byte][0] is the high nibble and [1] the low one; the block is bit % 4. For example,
        // byte 1 bit 5 is in the high nibble of trailer byte 7, which is C1 of block 1.
        const std::string expected = std::string(kC[byte][bit < 4 ? 1 : 0]) + " of " + kBlock[bit % 4];
        EXPECT_EQ(decoded.error, "invalid access bits " + HexText(broken) +
                                     ": the inverted copy disagrees for " + expected);
        // The keys are left zero; only the access bytes matter to the consistency check.
        Block trailer = MakeTrailer({}, broken, {});
        EXPECT_FALSE(TrailerAccessConsistent(trailer));
      }
    }
  }
}

// Byte 9 takes no part in the check: 0x00, 0x69 and 0xFF all pass and come back unchanged.
TEST(AccessBits, GeneralPurposeByteIsNotChecked) {
  for (int gp : {0x00, 0x69, 0xFF}) {
    Block trailer = MakeTrailer({}, {0xFF, 0x07, 0x80, static_cast<std::uint8_t>(gp)}, {});
    EXPECT_TRUE(TrailerAccessConsistent(trailer));
    const auto decoded = DecodeTrailerAccess(trailer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->general_purpose, gp);
  }
}

TEST(AccessBits, MessageListsEveryDisagreeingBit) {
  // 0x8F sets C2 = 1 in all four low-nibble bits while byte 6's F nibble still says C2 = 0. So
  // four pairs disagree, and they are listed in block order.
  const auto decoded = DecodeAccessBytes({0xFF, 0x07, 0x8F, 0x69});
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error,
            "invalid access bits FF078F69: the inverted copy disagrees for "
            "C2 of block 0, C2 of block 1, C2 of block 2, C2 of the trailer");
}

TEST(AccessBits, HexTextDecodes) {
  // Lowercase digits and spaces are accepted.
  const auto decoded = DecodeAccessHex("ff 07 80 69");
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(AccessCodesText(decoded->codes), "000,000,000,001");

  // Positions count from 1: the Z is the eighth digit.
  EXPECT_EQ(DecodeAccessHex("FF0780").error,
            "bad access bytes: wrong length: expected 4 bytes (8 hex digits), got 6 hex digits");
  EXPECT_EQ(DecodeAccessHex("FF07806Z").error, "bad access bytes: not a hex digit: 'Z' at position 8");
  // 0x81 sets C2 of block 0 against byte 6. Only the start of the message is checked.
  EXPECT_NE(DecodeAccessHex("FF078169").error.find("invalid access bits FF078169"), std::string::npos);
}

// Groups read as binary C1C2C3 with C1 the high bit: 110 is 6 and 011 is 3.
TEST(AccessCodesText, SpacesAroundGroupsAreAllowed) {
  const auto codes = ParseAccessCodes(" 110, 110 ,110 ,\t011 ");
  ASSERT_TRUE(codes) << codes.error;
  EXPECT_EQ(*codes, (AccessCodes{6, 6, 6, 3}));
}

// An empty text still splits into one group, hence "got 1". Groups and characters count from 1,
// and a space inside a group is not trimmed.
TEST(AccessCodesText, BadTextSaysWhichGroupAndWhichCharacter) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"000,000,000", "expected four groups C1C2C3 separated by commas (blocks 0, 1, 2 and the trailer), got 3"},
      {"000,000,000,001,000",
       "expected four groups C1C2C3 separated by commas (blocks 0, 1, 2 and the trailer), got 5"},
      {"", "expected four groups C1C2C3 separated by commas (blocks 0, 1, 2 and the trailer), got 1"},
      {"000,020,000,001", "group 2 (block 1): character 2 is '2', not 0 or 1"},
      {"000,000,000,00x", "group 4 (the trailer): character 3 is 'x', not 0 or 1"},
      {"000,000,0 0,001", "group 3 (block 2): character 2 is ' ', not 0 or 1"},
      {"000,000,000,0011", "group 4 (the trailer) has 4 digits; a group is three digits C1C2C3, each 0 or 1"},
      {"000,00,000,001", "group 2 (block 1) has 2 digits; a group is three digits C1C2C3, each 0 or 1"},
      {"000,000,,001", "group 3 (block 2) has 0 digits; a group is three digits C1C2C3, each 0 or 1"},
  };
  for (const auto& c : kCases) {
    const auto codes = ParseAccessCodes(c.text);
    EXPECT_FALSE(codes) << c.text;
    EXPECT_EQ(codes.error, c.error) << c.text;
  }
}

// Layout: key A in bytes 0..5, access bytes in 6..9, key B in 10..15.
TEST(SectorTrailer, PartsComeApartAndTogether) {
  const Key a = {1, 2, 3, 4, 5, 6}, b = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
  const Block trailer = MakeTrailer(a, kTransportAccessBytes, b);
  EXPECT_EQ(trailer, (Block{1, 2, 3, 4, 5, 6, 0xFF, 0x07, 0x80, 0x69, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF}));
  EXPECT_EQ(KeyAOf(trailer), a);
  EXPECT_EQ(AccessBytesOf(trailer), kTransportAccessBytes);
  EXPECT_EQ(KeyBOf(trailer), b);
}

}  // namespace
}  // namespace tavik::card
