// Access conditions in words, written out here from the card datasheet's
// tables (not from the code's own table), for all eight codes.
#include <gtest/gtest.h>

#include <string>

#include "access_in_words.h"
#include "access_text.h"
#include "sector_trailer.h"

namespace tavik::card {
namespace {

TEST(AccessInWords, DataBlockCodesReadAsTheDatasheet) {
  const std::string kNever = "never", kAB = "key A|B", kB = "key B";
  // read, write, increment, decrement/transfer/restore
  const std::string kTable[8][4] = {
      {kAB, kAB, kAB, kAB},           // 000 transport configuration
      {kAB, kNever, kNever, kAB},     // 001 value block, decrement only
      {kAB, kNever, kNever, kNever},  // 010 read only
      {kB, kB, kNever, kNever},       // 011
      {kAB, kB, kNever, kNever},      // 100
      {kB, kNever, kNever, kNever},   // 101
      {kAB, kB, kB, kAB},             // 110 value block
      {kNever, kNever, kNever, kNever},  // 111
  };
  for (std::uint8_t code = 0; code < 8; ++code) {
    const auto& row = kTable[code];
    EXPECT_EQ(DataBlockWords(code), "read: " + row[0] + ", write: " + row[1] + ", increment: " + row[2] +
                                        ", decrement/transfer/restore: " + row[3])
        << CodeText(code);
  }
}

TEST(AccessInWords, DataBlocksOfASectorWhoseKeyBIsReadableSayOnlyKeyAWorks) {
  // The datasheet: where the trailer lets key B be read (trailer codes 000,
  // 001 and 010), key B cannot serve for authentication.
  const std::string kOnlyA = "; key B is readable data in this sector: only key A works";
  for (std::uint8_t trailer = 0; trailer < 8; ++trailer) {
    const bool readable = trailer == 0b000 || trailer == 0b001 || trailer == 0b010;
    for (std::uint8_t code = 0; code < 8; ++code) {
      const bool names_key_b = code != 0b111;  // every other code lets key B do something
      EXPECT_EQ(DataBlockWords(code, trailer), DataBlockWords(code) + (readable && names_key_b ? kOnlyA : ""))
          << "trailer " << CodeText(trailer) << ", block " << CodeText(code);
    }
  }
}

TEST(AccessInWords, TrailerCodesReadAsTheDatasheet) {
  const std::string kNever = "never", kA = "key A", kB = "key B", kAB = "key A|B";
  const std::string kData = "; key B readable: it is data, not a key";
  // key A write, access bits read, access bits write, key B read, key B write
  const struct {
    std::string cells[5];
    std::string note;
  } kTable[8] = {
      {{kA, kA, kNever, kA, kA}, kData},             // 000
      {{kA, kA, kA, kA, kA}, kData},                 // 001 transport configuration
      {{kNever, kA, kNever, kA, kNever}, kData},     // 010
      {{kB, kAB, kB, kNever, kB}, ""},               // 011
      {{kB, kAB, kNever, kNever, kB}, ""},           // 100
      {{kNever, kAB, kB, kNever, kNever}, ""},       // 101
      {{kNever, kAB, kNever, kNever, kNever}, ""},   // 110
      {{kNever, kAB, kNever, kNever, kNever}, ""},   // 111
  };
  for (std::uint8_t code = 0; code < 8; ++code) {
    const auto& c = kTable[code].cells;
    EXPECT_EQ(TrailerWords(code), "key A write: " + c[0] + ", access bits read: " + c[1] +
                                      ", access bits write: " + c[2] + ", key B read: " + c[3] +
                                      ", key B write: " + c[4] + kTable[code].note)
        << CodeText(code);
  }
}

TEST(AccessInWords, SummaryOfATransportTrailer) {
  const Block trailer = MakeTrailer({}, kTransportAccessBytes, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  const std::string transport_data =
      "read: key A|B, write: key A|B, increment: key A|B, decrement/transfer/restore: key A|B";
  EXPECT_EQ(TrailerSummary(trailer),
            "key A 000000000000, access bytes FF078069, key B FFFFFFFFFFFF; block 0 000 (" + transport_data +
                "); block 1 000 (" + transport_data + "); block 2 000 (" + transport_data +
                "); trailer 001 (key A write: key A, access bits read: key A, access bits write: key A, "
                "key B read: key A, key B write: key A; key B readable: it is data, not a key)");
}

TEST(AccessInWords, SummaryOfMixedCodesNamesEachBlock) {
  const auto codes = ParseAccessCodes("110,010,101,011");
  ASSERT_TRUE(codes);
  const Block trailer = MakeTrailer({1, 2, 3, 4, 5, 6}, EncodeAccessBytes(*codes, 0x00), {6, 5, 4, 3, 2, 1});
  const std::string summary = TrailerSummary(trailer);
  EXPECT_EQ(summary.rfind("key A 010203040506, access bytes ", 0), 0u) << summary;
  EXPECT_NE(summary.find(", key B 060504030201; "), std::string::npos) << summary;
  EXPECT_NE(summary.find("; block 0 110 (" + DataBlockWords(6) + "); block 1 010 (" + DataBlockWords(2) +
                         "); block 2 101 (" + DataBlockWords(5) + "); trailer 011 (" + TrailerWords(3) + ")"),
            std::string::npos)
      << summary;
}

TEST(AccessInWords, SummaryOfBrokenAccessBitsSaysSoAndNoWords) {
  const Block trailer = MakeTrailer({}, {0xFF, 0x07, 0x81, 0x69}, {});
  const std::string summary = TrailerSummary(trailer);
  EXPECT_EQ(summary.rfind("key A 000000000000, access bytes FF078169, key B 000000000000; invalid access bits", 0),
            0u)
      << summary;
  EXPECT_EQ(summary.find("read:"), std::string::npos) << summary;
}

}  // namespace
}  // namespace tavik::card
