// Keys: a locked-out sector is reported and left zero, never guessed; keys
// from a file open it; a key found only as key B still reads the sector;
// the key change of the window from the command line.
#include <algorithm>

#include "access_conditions.h"
#include "cli_fixture.h"
#include "dump_file.h"

namespace tavik::cli_test {
namespace {

const card::Key kSecretA = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F};
const card::Key kSecretB = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66};

// Copies the 16 bytes of one block out of a card image at offset block times kBlockSize; callers
// keep block within 0 to kBlockCount - 1.
card::Block BlockOf(const card::CardImage& image, int block) {
  card::Block data{};
  std::copy_n(image.begin() + block * card::kBlockSize, card::kBlockSize, data.begin());
  return data;
}

using CliKeys = CliTest;

// Sector 5 gets keys that the dump is not given. The dump still writes the file and ends with
// status 1, reporting the sector on both outputs.
TEST_F(CliKeys, LockedOutSectorIsReportedAndLeftZero) {
  LockSector(5, kSecretA, kSecretB);
  const fs::path file = Path("card.mfd");
  const ToolResult r = Mifare({"dump", file.string()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.out, "15 of 16 sectors read"));
  EXPECT_TRUE(Contains(r.out, "Sectors not read (no key given could read them; left zero in the file): 5"));
  EXPECT_TRUE(Contains(r.err, "sectors not read: 5"));

  const card::CardImage dump = card::LoadDumpFile(file);
  const card::CardImage card = reader_.Card();
  // Every block is checked. Sector 5's four blocks must be zero in the file, and all other blocks
  // must equal the card, trailers included.
  for (int block = 0; block < card::kBlockCount; ++block) {
    if (card::SectorOf(block) == 5) {
      EXPECT_EQ(BlockOf(dump, block), card::Block{}) << "block " << block << " is not guessed";
    } else {
      EXPECT_EQ(BlockOf(dump, block), BlockOf(card, block)) << "block " << block;
    }
  }
}

TEST_F(CliKeys, KeysFromAFileOpenTheSectorAndGoIntoTheDump) {
  LockSector(5, kSecretA, kSecretB);
  const fs::path keys = Path("keys.txt");
  // The key file uses a comment line, a blank line, surrounding spaces, lowercase hex, a trailing
  // comment and a CRLF ending. The dump succeeds, so the parser accepts each of these forms.
  WriteText(keys,
            "# the office's keys\n"
            "\n"
            "  FFFFFFFFFFFF   \n"
            "1a2b3c4d5e6f # sector 5, key A\n"
            "616263646566\r\n");
  const fs::path file = Path("card.mfd");
  const ToolResult r = Mifare({"dump", file.string(), "--keys", keys.string()});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // Equality with the whole card means sector 5's trailer in the file holds both secret keys. The
  // tool puts the keys that worked into the trailer, because the card itself does not return key
  // A.
  EXPECT_EQ(card::LoadDumpFile(file), reader_.Card()) << "both keys of sector 5 are in its trailer";

  const ToolResult read = Mifare({"read", "5", "--keys", keys.string()});
  EXPECT_EQ(read.exit_status, 0) << read.err;
}

TEST_F(CliKeys, BadKeyFileIsRefusedByLineNumberWithoutShowingItsContent) {
  const fs::path keys = Path("keys.txt");
  WriteText(keys, "FFFFFFFFFFFF\n# fine\nSECRETSECRET\n");
  const ToolResult r = Mifare({"dump", Path("card.mfd").string(), "--keys", keys.string()});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(Contains(r.err, "line 3"));
  EXPECT_EQ(r.err.find("SECRET"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("card.mfd")));
  EXPECT_TRUE(reader_.Log().empty());
}

TEST_F(CliKeys, SectorOpenedOnlyByKeyBIsReadAndKeyAIsLeftZero) {
  // Data blocks readable and writable with key B; the trailer's keys with key B only.
  const auto access = card::EncodeAccessBits({4, 4, 4, 3});
  // Trailer layout: key A in bytes 0 to 5, access bits in bytes 6 to 8, byte 9 = 0x69, key B in
  // bytes 10 to 15. Block 27 is sector 6's trailer and block 25 one of its data blocks.
  card::Block trailer{};
  std::copy(kSecretA.begin(), kSecretA.end(), trailer.begin());
  std::copy(access.begin(), access.end(), trailer.begin() + 6);
  trailer[9] = 0x69;
  std::copy(kSecretB.begin(), kSecretB.end(), trailer.begin() + 10);
  reader_.SetBlock(27, trailer);
  reader_.SetBlock(25, {'o', 'n', 'l', 'y', ' ', 'k', 'e', 'y', ' ', 'B', 0, 0, 0, 0, 0, 0});

  const fs::path file = Path("card.mfd");
  // Only key B and the transport key are given, so sector 6 opens only with key B. Its blocks are
  // still all read, and the dump ends with status 0.
  const ToolResult r = Mifare({"dump", file.string(), "--key", "616263646566", "--key", "FFFFFFFFFFFF"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const card::CardImage dump = card::LoadDumpFile(file);
  EXPECT_EQ(BlockOf(dump, 25), reader_.GetBlock(25));
  card::Block expected = trailer;
  std::fill_n(expected.begin(), 6, 0);  // key A was never found
  // Key A was never found, so the dump holds zeros in its place, while the access bits and key B
  // are kept as read.
  EXPECT_EQ(BlockOf(dump, 27), expected);
}

// Block 11 is sector 2's trailer (2 * 4 + 3). The new keys are written around the transport access
// bits FF 07 80 with byte 9 set to 0x69.
TEST_F(CliKeys, KeyChangeSetsBothKeysAndTransportAccessBits) {
  const ToolResult r = Mifare({"keys", "2", "--new-a", "1A2B3C4D5E6F", "--new-b", "616263646566"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const card::Block expected = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0xFF, 0x07, 0x80, 0x69,
                                0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
  EXPECT_EQ(reader_.GetBlock(11), expected);

  // The old key no longer opens the sector; the new one does.
  EXPECT_EQ(Mifare({"read", "2", "--key", "FFFFFFFFFFFF"}).exit_status, 1);
  // The new key opens the sector only when it is tried as key A, since --key-type A is given.
  EXPECT_EQ(Mifare({"read", "2", "--key", "1A2B3C4D5E6F", "--key-type", "A"}).exit_status, 0);
  // A key change with a wrong current key changes nothing.
  const ToolResult wrong = Mifare({"keys", "3", "--new-a", "000000000001", "--new-b", "000000000002", "--key", "A0A1A2A3A4A5"});
  EXPECT_EQ(wrong.exit_status, 1);
  EXPECT_TRUE(Contains(wrong.err, "no key given authenticates sector 3"));
  // Block 15, the trailer of sector 3, still equals the demo card, so the failed authentication
  // wrote nothing.
  EXPECT_EQ(reader_.GetBlock(15), BlockOf(sim::DemoCard(), 15));
}

TEST_F(CliKeys, TrailerCopiedFromAReadWarnsThatKeyABecomesZeros) {
  // As `mifare read` shows the trailer: key A reads as zeros.
  const ToolResult r = Mifare({"write", "--block", "7", "000000000000FF078069FFFFFFFFFFFF", "--trailer"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // Writing a trailer whose key A is zeros is allowed, with a warning on standard error.
  // Afterwards a zero key A opens sector 1.
  EXPECT_TRUE(Contains(r.err, "sets key A of sector 1 to 000000000000"));
  EXPECT_EQ(reader_.GetBlock(7), (card::Block{0, 0, 0, 0, 0, 0, 0xFF, 0x07, 0x80, 0x69, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Mifare({"read", "1", "--key", "000000000000", "--key-type", "A"}).exit_status, 0);
}

}  // namespace
}  // namespace tavik::cli_test
