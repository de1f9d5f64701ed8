// Dump a card, change it, restore it and compare byte for byte; trailers
// only on request; block 0 never; failures named; unread sectors left alone.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "access_conditions.h"
#include "cli_fixture.h"
#include "dump_file.h"
#include "value_block.h"

namespace tavik::cli_test {
namespace {

card::Block Pattern(int seed) {
  card::Block b{};
  for (int i = 0; i < card::kBlockSize; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed * 7 + i);
  return b;
}

void PutBlock(card::CardImage& image, int block, const card::Block& data) {
  std::copy(data.begin(), data.end(), image.begin() + block * card::kBlockSize);
}

card::Block BlockOf(const card::CardImage& image, int block) {
  card::Block data{};
  std::copy_n(image.begin() + block * card::kBlockSize, card::kBlockSize, data.begin());
  return data;
}

bool WroteBlock(const std::vector<sim::LoggedCommand>& log, int block) {
  return std::any_of(log.begin(), log.end(), [&](const sim::LoggedCommand& c) {
    return c.command == 0x47 && !c.data.empty() && c.data[0] == block;
  });
}

using CliDumpRestore = CliTest;

TEST_F(CliDumpRestore, DumpIsTheWholeCardWithItsKeysInAPrivateFile) {
  const fs::path file = Path("card.mfd");
  const ToolResult r = Mifare({"dump", file.string()});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "16 of 16 sectors read"));
  EXPECT_EQ(r.err, "") << "no progress when standard error is not a terminal";
  // The card shows key A as zeros; the dump holds the key that worked, so
  // it equals the card's memory exactly.
  EXPECT_EQ(card::LoadDumpFile(file), reader_.Card());
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CliDumpRestore, ProgressOnATerminalLeavesTheJsonAlone) {
  LockSector(14, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1});
  const ToolResult r = RunProgramWithTerminal(
      MIFARE_PATH, {"dump", Path("card.mfd").string(), "--json", "--device", reader_.SlavePath()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "sector  0: 4 of 4 blocks read, key A found, key B found"));
  EXPECT_TRUE(Contains(r.err, "sector 14: 0 of 4 blocks read, key A unknown, key B unknown"));
  EXPECT_TRUE(Contains(r.err, "sector 15: 4 of 4 blocks read"));
  EXPECT_EQ(r.out.front(), '{');
  EXPECT_EQ(r.out.find("sector 1"), std::string::npos) << "progress stays off standard output";
}

TEST_F(CliDumpRestore, ChangedCardIsRestoredByteForByte) {
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  const card::CardImage dumped = card::LoadDumpFile(file);

  // Change data blocks of several sectors, through the tool and behind its back.
  ASSERT_EQ(Mifare({"write", "--block", "4", "00112233445566778899AABBCCDDEEFF"}).exit_status, 0);
  ASSERT_EQ(Mifare({"value", "6", "inc", "23"}).exit_status, 0);
  for (const int block : {1, 2, 9, 33, 62}) reader_.SetBlock(block, Pattern(block));
  ASSERT_NE(reader_.Card(), dumped);

  const ToolResult r = Mifare({"restore", file.string()});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "Restored 47 blocks"));
  EXPECT_EQ(reader_.Card(), dumped);
}

TEST_F(CliDumpRestore, BlockZeroAndTrailersOfTheFileAreNotWrittenByDefault) {
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  card::CardImage edited = card::LoadDumpFile(file);
  PutBlock(edited, 0, Pattern(0));
  card::Block trailer = BlockOf(edited, 7);
  trailer[0] = 0xA0;  // a new key A for sector 1
  PutBlock(edited, 7, trailer);
  card::SaveDumpFile(file, edited);
  const card::CardImage before = reader_.Card();
  reader_.ClearLog();

  ASSERT_EQ(Mifare({"restore", file.string()}).exit_status, 0);
  const auto log = reader_.Log();
  EXPECT_FALSE(WroteBlock(log, 0));
  for (int sector = 0; sector < card::kSectorCount; ++sector) EXPECT_FALSE(WroteBlock(log, card::TrailerOf(sector)));
  EXPECT_EQ(reader_.Card(), before);
}

TEST_F(CliDumpRestore, TrailersAreRestoredOnRequestAfterTheirSectorsData) {
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  card::CardImage edited = card::LoadDumpFile(file);
  // Sector 3 gets new keys and new data: the data must go in while the old
  // keys still open the sector.
  const card::Block trailer = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xFF, 0x07, 0x80, 0x69,
                               0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
  PutBlock(edited, 15, trailer);
  PutBlock(edited, 12, Pattern(12));
  card::SaveDumpFile(file, edited);

  const ToolResult r = Mifare({"restore", file.string(), "--trailers", "--key", "FFFFFFFFFFFF"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(reader_.GetBlock(15), trailer);
  EXPECT_EQ(reader_.GetBlock(12), Pattern(12));
  EXPECT_EQ(reader_.Card(), edited);

  // Restoring the same file again opens sector 3 with the dump's own keys.
  const ToolResult again = Mifare({"restore", file.string(), "--trailers", "--key", "FFFFFFFFFFFF"});
  EXPECT_EQ(again.exit_status, 0) << again.err;
}

TEST_F(CliDumpRestore, BlocksThatFailAreNamedAndTheRestIsRestored) {
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  reader_.SetBlock(4, Pattern(4));
  reader_.SetBlock(9, Pattern(9));
  // Sector 2's keys change after the dump: neither the dump's nor the defaults open it.
  LockSector(2, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1});

  const ToolResult r = Mifare({"restore", file.string()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "blocks not restored: 8, 9, 10"));
  EXPECT_TRUE(Contains(r.err, "no key given authenticates sector 2"));
  EXPECT_EQ(reader_.GetBlock(4), BlockOf(card::LoadDumpFile(file), 4)) << "the other sectors are restored";
  EXPECT_EQ(reader_.GetBlock(9), Pattern(9));
}

TEST_F(CliDumpRestore, SectorTheDumpCouldNotReadIsNotOverwrittenWithZeros) {
  const card::Block trailer = reader_.GetBlock(23);
  LockSector(5, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1});
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 1);
  // The key turns up later; the sector has data the dump never saw.
  reader_.SetBlock(23, trailer);
  reader_.SetBlock(21, Pattern(21));

  const ToolResult r = Mifare({"restore", file.string(), "--trailers"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "skipped"));
  EXPECT_EQ(reader_.GetBlock(21), Pattern(21));
  EXPECT_EQ(reader_.GetBlock(23), trailer);
}

// Block 9 may be read and written with key B alone, and the dump knew only
// key A: the file holds zeros for it. A key B given to the restore later
// must not write those zeros over the card's data.
TEST_F(CliDumpRestore, BlockTheDumpCouldNotReadIsNotOverwrittenWithZeros) {
  const card::Key key_b = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  card::Block trailer = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x69};
  const auto access = card::EncodeAccessBits({0b000, 0b011, 0b000, 0b011});
  std::copy(access.begin(), access.end(), trailer.begin() + card::kTrailerAccess);
  std::copy(key_b.begin(), key_b.end(), trailer.begin() + card::kTrailerKeyB);
  reader_.SetBlock(11, trailer);
  reader_.SetBlock(9, Pattern(9));
  const fs::path file = Path("card.mfd");
  const ToolResult dump = Mifare({"dump", file.string()});
  ASSERT_EQ(dump.exit_status, 1);
  EXPECT_TRUE(Contains(dump.out, "Sectors read in part: 2"));
  ASSERT_EQ(BlockOf(card::LoadDumpFile(file), 9), card::Block{});
  reader_.SetBlock(8, Pattern(8));

  const ToolResult r = Mifare({"restore", file.string(), "--key", "112233445566"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "blocks not restored: 9"));
  EXPECT_EQ(reader_.GetBlock(9), Pattern(9));
  EXPECT_EQ(reader_.GetBlock(8), BlockOf(card::LoadDumpFile(file), 8)) << "what the dump read is restored";
}

// The dump knew only key B of sector 6 (key A stays hidden on the card):
// its trailer in the file holds zeros for key A. Restoring it must not
// replace the card's key A with zeros; a key A that really is zeros is
// restored as any other.
TEST_F(CliDumpRestore, TrailerWithAKeyTheDumpDidNotFindIsNotWritten) {
  const card::Key secret_a = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F};
  const card::Key secret_b = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
  const auto access = card::EncodeAccessBits({4, 4, 4, 3});  // keys written with key B
  card::Block trailer = {0, 0, 0, 0, 0, 0, access[0], access[1], access[2], 0x69};
  std::copy(secret_a.begin(), secret_a.end(), trailer.begin());
  std::copy(secret_b.begin(), secret_b.end(), trailer.begin() + card::kTrailerKeyB);
  reader_.SetBlock(27, trailer);
  card::Block zero_a = trailer;  // sector 7: key A is 000000000000
  std::fill_n(zero_a.begin(), 6, 0);
  reader_.SetBlock(31, zero_a);

  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string(), "--key", "616263646566", "--key", "FFFFFFFFFFFF", "--key", "000000000000"})
                .exit_status, 0);
  ASSERT_EQ(BlockOf(card::LoadDumpFile(file), 27), zero_a) << "key A of sector 6 was not found";
  reader_.SetBlock(24, Pattern(24));
  reader_.SetBlock(28, Pattern(28));

  const ToolResult r = Mifare({"restore", file.string(), "--trailers", "--key", "616263646566"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "block 27 not restored: the dump does not hold key A of sector 6"));
  EXPECT_TRUE(Contains(r.err, "blocks not restored: 27\n"));
  EXPECT_EQ(reader_.GetBlock(27), trailer) << "the card keeps its key A";
  EXPECT_EQ(reader_.GetBlock(24), BlockOf(card::LoadDumpFile(file), 24)) << "the sector's data is restored";
  EXPECT_EQ(reader_.GetBlock(28), BlockOf(card::LoadDumpFile(file), 28));
  EXPECT_EQ(reader_.GetBlock(31), zero_a);
}

TEST_F(CliDumpRestore, RestoreRefusesFilesThatAreNotDumps) {
  WriteText(Path("short.mfd"), std::string(1000, 'x'));
  const struct {
    std::string file;
    const char* says;
  } rows[] = {
      {Path("short.mfd").string(), "1024 bytes"},
      {Path("missing.mfd").string(), "missing.mfd"},
  };
  for (const auto& row : rows) {
    const ToolResult r = Mifare({"restore", row.file});
    EXPECT_EQ(r.exit_status, 2) << row.file;
    EXPECT_TRUE(Contains(r.err, row.says));
  }
  EXPECT_TRUE(reader_.Log().empty()) << "nothing was sent";
}

TEST_F(CliDumpRestore, FilesThatAreNotRegularFilesAreRefusedBeforeTheCardIsRead) {
  // Nobody writes to or reads from the FIFO: waiting on it would never end.
  const fs::path fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    std::string says;
  } rows[] = {
      {{"dump", fifo.string()}, fifo.string() + " is not a regular file"},
      {{"dump", dir_.string()}, dir_.string() + " is not a regular file"},
      {{"dump", Path("no-such-folder").string() + "/card.mfd"}, "the folder " + Path("no-such-folder").string() + " does not exist"},
      {{"dump", ""}, "FILE is empty"},
      {{"restore", fifo.string()}, fifo.string() + ": is a FIFO, not a card dump"},
      {{"restore", "/dev/zero"}, "/dev/zero: is a device, not a card dump"},
      {{"read", "1", "--keys", fifo.string()}, fifo.string() + ": no key in it"},  // no writer: read as empty
      {{"dump", Path("card.mfd").string(), "--keys", "/dev/zero"}, "/dev/zero: is a device, not a key file"},
  };
  for (const auto& row : rows) {
    const ToolResult r = Mifare(row.args);
    EXPECT_EQ(r.exit_status, 2) << row.says << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, row.says));
    EXPECT_EQ(r.out, "") << row.says;
  }
  EXPECT_TRUE(reader_.Log().empty()) << "nothing was sent";
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was not replaced";
  EXPECT_FALSE(fs::exists(Path("card.mfd")));
}

// The walkthrough of the README, with the mifare-sim program keeping its card in a file.
TEST(CliWithMifareSim, EditedDumpReachesTheSimulatorsCardFile) {
  const fs::path dir = fs::temp_directory_path() / ("mifare-cli-sim-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path card_file = dir / "sim-card.mfd";
  card::SaveDumpFile(card_file, sim::DemoCard());
  BackgroundProcess sim(MIFARE_SIM_PATH, {"--card", card_file.string(), "--link", (dir / "reader").string()});
  ASSERT_FALSE(sim.FirstLine().empty());
  const std::string device = (dir / "reader").string();

  const fs::path dump = dir / "card.mfd";
  ASSERT_EQ(RunProgram(MIFARE_PATH, {"dump", dump.string(), "--device", device}).exit_status, 0);
  {
    std::fstream edit(dump, std::ios::in | std::ios::out | std::ios::binary);
    edit.seekp(4 * 16);
    edit << "Edited by a user";
  }
  const ToolResult r = RunProgram(MIFARE_PATH, {"restore", dump.string(), "--device", device});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(card::LoadDumpFile(card_file), card::LoadDumpFile(dump));
  const ToolResult read = RunProgram(MIFARE_PATH, {"read", "1", "--device", device});
  EXPECT_TRUE(Contains(read.out, "|Edited by a user|"));
  EXPECT_EQ(sim.Stop(), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavik::cli_test
