// Every write is read back: a write the reader reports done but the card did
// not keep is caught; a line lost in the middle of a dump leaves the old file
// as it was.
#include "cli_fixture.h"
#include <fstream>
#include <algorithm>
#include <iterator>

#include "dump_file.h"
#include "hex_codec.h"

namespace tavik::cli_test {
namespace {

constexpr std::uint8_t kWriteCommand = 0x47;
constexpr std::uint8_t kReadCommand = 0x46;

using CliWriteVerify = CliTest;

TEST_F(CliWriteVerify, WriteTheCardDidNotKeepIsReported) {
  const card::Block before = reader_.GetBlock(4);
  // The reader answers "done" without carrying the write out.
  reader_.SetFault(sim::Fault::ReplyStatus(0).For(kWriteCommand));
  const ToolResult r = Mifare({"write", "--block", "4", "00112233445566778899AABBCCDDEEFF"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "block 4 reads back differently: " + card::HexText(before)));
  EXPECT_EQ(r.out, "");
}

TEST_F(CliWriteVerify, TrailerIsCheckedWithItsNewKeys) {
  reader_.SetFault(sim::Fault::ReplyStatus(0).For(kWriteCommand));
  const ToolResult r =
      Mifare({"write", "--block", "7", "A0A1A2A3A4A5FF078069B0B1B2B3B4B5", "--trailer", "--key", "FFFFFFFFFFFF"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "block 7 was written but the card accepts neither of its new keys"));

  // Without the fault the same write is verified with the new keys.
  reader_.ClearFaults();
  const ToolResult ok =
      Mifare({"write", "--block", "7", "A0A1A2A3A4A5FF078069B0B1B2B3B4B5", "--trailer", "--key", "FFFFFFFFFFFF"});
  EXPECT_EQ(ok.exit_status, 0) << ok.err;
  EXPECT_TRUE(Contains(ok.out, "Block 7 written and verified"));
}

TEST_F(CliWriteVerify, RestoreNamesTheBlockThatWasNotKept) {
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  const card::Block changed = {'c', 'h', 'a', 'n', 'g', 'e', 'd'};
  reader_.SetBlock(1, changed);
  reader_.SetBlock(4, changed);
  reader_.SetFault(sim::Fault::ReplyStatus(0).For(kWriteCommand));  // the first write only
  const ToolResult r = Mifare({"restore", file.string()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "blocks not restored: 1\n"));
  const card::CardImage dump = card::LoadDumpFile(file);
  card::CardImage expected = dump;
  std::copy(changed.begin(), changed.end(), expected.begin() + 16);  // block 1, whose write was dropped
  EXPECT_EQ(reader_.Card(), expected);
}

TEST_F(CliWriteVerify, LineLostDuringADumpLeavesTheOldFile) {
  const fs::path file = Path("card.mfd");
  WriteText(file, "the previous dump");
  reader_.SetFault(sim::Fault::CloseLine(sim::Step::kReplyStx).For(kReadCommand));
  const ToolResult r = Mifare({"dump", file.string()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "link failure"));
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "the previous dump");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary file left";
}

// The reader stops answering in the middle of the work (the line stays open,
// nothing comes back): each command ends with a link failure, not a hang.
TEST_F(CliWriteVerify, ReaderThatStopsAnsweringEndsTheCommand) {
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  const struct {
    std::vector<std::string> args;
    std::uint8_t silent_after;  // the command whose reply never comes, and every one after it
  } rows[] = {
      {{"dump", Path("other.mfd").string()}, kReadCommand},
      {{"restore", file.string()}, kWriteCommand},
      {{"value", "6", "inc", "1"}, kReadCommand},
  };
  for (const auto& row : rows) {
    reader_.SetFault(sim::Fault::Silence(sim::Step::kReplyStx).For(row.silent_after).Times(0));
    const ToolResult r = Mifare(row.args);
    EXPECT_EQ(r.exit_status, 1) << row.args[0] << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, "link failure")) << row.args[0];
    if (row.args[0] == "restore") {
      EXPECT_TRUE(Contains(r.err, "restore stopped at block 1, after 0 blocks restored"));
    }
    reader_.ClearFaults();
  }
  EXPECT_FALSE(fs::exists(Path("other.mfd"))) << "no dump of a card that was not read";
}

}  // namespace
}  // namespace tavik::cli_test
