// What the tool refuses, with its exit status and reason: bad input (status
// 2, nothing sent to the card), a trailer that would lock its sector, and a
// device that is missing, not a serial device or held by another process
// (status 1).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "cli_fixture.h"

namespace tavik::cli_test {
namespace {

using CliRefusals = CliTest;

// Every row must end with status 2, print the given text on standard error and print nothing on
// standard output. For example, the first X of the bad hex is at index 30, reported as position
// 31; block 64 and sector 16 are one past 63 and 15; 2147483648 is one past the largest value
// accepted. The empty log checked after the loop shows that each refusal comes before the reader
// is touched.
TEST_F(CliRefusals, BadInputEndsWithStatusTwoBeforeAnythingIsSent) {
  const struct {
    std::vector<std::string> args;
    // A fragment expected somewhere in standard error, not the whole message.
    const char* says;
  } rows[] = {
      {{"write", "--block", "4", "00112233445566778899AABBCCDDEEXX"}, "not a hex digit: 'X' at position 31"},
      {{"write", "--block", "4", "0011223344556677"}, "expected 16 bytes (32 hex digits)"},
      {{"write", "--block", "4", "00112233445566778899AABBCCDDEEFF00"}, "expected 16 bytes (32 hex digits)"},
      {{"write", "--block", "64", "00112233445566778899AABBCCDDEEFF"}, "out of range (0 to 63)"},
      {{"write", "--block", "0", "00112233445566778899AABBCCDDEEFF"}, "never written"},
      {{"write", "--block", "7", "FFFFFFFFFFFFFF078069FFFFFFFFFFFF"}, "add --trailer"},
      {{"write", "--block", "6", "FFFFFFFFFFFFFF078069FFFFFFFFFFFF", "--trailer"}, "not a sector trailer"},
      {{"write", "00112233445566778899AABBCCDDEEFF"}, "--block"},
      {{"read", "16"}, "sector 16 is out of range (0 to 15)"},
      {{"read", "one"}, "whole decimal number"},
      {{"read", "--block", "-1"}, "out of range"},
      {{"read", "1", "--key", "FFFFFFFFFFF"}, "--key"},
      {{"read", "1", "--key", "FFFFFFFFFFFG"}, "--key"},
      {{"read", "1", "--key-type", "C"}, "--key-type is A or B"},
      {{"read", "1", "--keys", "/nonexistent/keys.txt"}, "/nonexistent/keys.txt"},
      {{"read", "1", "--keys", ""}, "--keys needs the path of a key file"},
      {{"read", "1", "--trailers"}, "does not take --trailers"},
      {{"read", "1", "--port", "0"}, "either --port or --device"},
      {{"value", "7", "get"}, "sector trailer"},
      {{"value", "0", "get"}, "block 0"},
      {{"value", "6", "inc", "-5"}, "out of range (0 to 2147483647)"},
      {{"value", "6", "init", "2147483648"}, "out of range"},
      {{"value", "6", "add", "5"}, "unknown value operation"},
      {{"value", "6", "inc"}, "amount"},
      {{"keys", "2", "--new-a", "A0A1A2A3A4A5"}, "--new-b"},
      {{"keys", "2", "--new-a", "A0A1A2A3A4A5", "--new-b", "B0B1"}, "--new-b"},
      {{"frobnicate"}, "unknown command"},
      {{"info", "--colour"}, "unknown option --colour"},
      {{"dump"}, "FILE"},
  };
  for (const auto& row : rows) {
    const ToolResult r = Mifare(row.args);
    EXPECT_EQ(r.exit_status, 2) << row.args[0] << " " << row.says << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, row.says)) << row.args[0];
    EXPECT_EQ(r.out, "") << row.args[0];
  }
  EXPECT_TRUE(reader_.Log().empty()) << "bad input never reaches the reader";
}

TEST_F(CliRefusals, TrailerWhoseAccessBitsDisagreeIsNeverWritten) {
  // The card's current trailer for sector 1, compared afterwards to show the refused write changed
  // nothing.
  const card::Block before = reader_.GetBlock(7);
  // FF 07 81: byte 8 sets C2 of block 0, whose inverted copy in byte 6 says it is clear.
  const ToolResult r = Mifare({"write", "--block", "7", "FFFFFFFFFFFFFF078169FFFFFFFFFFFF", "--trailer"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(Contains(r.err, "C2 of block 0"));
  EXPECT_TRUE(Contains(r.err, "lock sector 1 for ever"));
  EXPECT_EQ(reader_.GetBlock(7), before);
  // The log is empty, so the access-bit check runs before the tool sends anything to the reader.
  EXPECT_TRUE(reader_.Log().empty());

  // The same check guards a restore, before any block is written.
  const fs::path file = Path("card.mfd");
  ASSERT_EQ(Mifare({"dump", file.string()}).exit_status, 0);
  {
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // Offset 11 * 16 + 8 = 184 is byte 8 of block 11, the trailer of sector 2 (blocks 8 to 11). It
    // gets the same 0x81 that makes the bits disagree.
    std::fseek(f, 11 * 16 + 8, SEEK_SET);
    std::fputc(0x81, f);
    std::fclose(f);
  }
  // Zeroing block 4 makes any data-block write that came before the refusal visible, because a
  // restore would put the dumped data back there.
  reader_.SetBlock(4, {});
  reader_.ClearLog();
  // With --trailers, the bad trailer in the file refuses the whole restore with status 2 and names
  // block 11.
  const ToolResult restore = Mifare({"restore", file.string(), "--trailers"});
  EXPECT_EQ(restore.exit_status, 2);
  EXPECT_TRUE(Contains(restore.err, "block 11"));
  EXPECT_TRUE(reader_.Log().empty());
  // Block 4 is still zero, so the check covers the whole file before the first write.
  EXPECT_EQ(reader_.GetBlock(4), card::Block{}) << "nothing written, not even the data blocks";

  // Without --trailers the sector is left alone, and the reason is the file's bits, not an unread sector.
  const ToolResult data_only = Mifare({"restore", file.string()});
  EXPECT_EQ(data_only.exit_status, 0) << data_only.err;
  // Without --trailers the restore succeeds and skips all of sector 2, giving the disagreeing bits
  // as the reason rather than the wording used for sectors that were not read.
  EXPECT_TRUE(Contains(data_only.out, "Sectors skipped (their access bits in the dump disagree with their inverted copies): 2\n"));
  EXPECT_FALSE(Contains(data_only.out, "not read when dumped"));
}

// Each device is a path that is missing, a regular file or /dev/null. Each must give status 1 and
// be named in standard error.
TEST_F(CliRefusals, DeviceProblemsAreExplained) {
  WriteText(Path("plain-file"), "x");
  const struct {
    std::string device;
    const char* says;
  } rows[] = {
      {Path("missing").string(), "no such device"},
      {Path("plain-file").string(), "not a serial device"},
      {"/dev/null", "not a serial device"},
  };
  for (const auto& row : rows) {
    const ToolResult r = MifareBare({"info", "--device", row.device});
    EXPECT_EQ(r.exit_status, 1) << row.device;
    EXPECT_TRUE(Contains(r.err, row.says)) << row.device;
    EXPECT_TRUE(Contains(r.err, row.device));
  }
}

TEST_F(CliRefusals, NoPermissionPointsToTheDialoutGroup) {
  // The terminal is root's alone (mode 600); run the tool as nobody.
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const ToolResult r = RunProgram("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", MIFARE_PATH,
                                                       "info", "--device", reader_.SlavePath()});
  // A status of 126 or 127 is taken as the tool not starting under that user, and the test is
  // skipped rather than failed.
  if (r.exit_status == 126 || r.exit_status == 127) GTEST_SKIP() << "nobody cannot run the tool here: " << r.err;
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "permission denied on " + reader_.SlavePath()));
  EXPECT_TRUE(Contains(r.err, "dialout"));
}

TEST_F(CliRefusals, DeviceHeldByAnotherProcessIsNamedAsSuch) {
  // Hold the port as the library does when it has it open: with a lock.
  const int fd = open(reader_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const ToolResult r = Mifare({"info"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "in use by another process"));
  // Closing the descriptor releases the flock, so the next info succeeds on the same device.
  close(fd);
  EXPECT_EQ(Mifare({"info"}).exit_status, 0) << "free again";
}

TEST_F(CliRefusals, NoCardTwoCardsAndWrongKeysAreRefusalsWithStatusOne) {
  // An authentication failure is a status-1 refusal naming the sector, unlike the status-2 input
  // errors.
  const ToolResult wrong = Mifare({"write", "--block", "4", "00112233445566778899AABBCCDDEEFF", "--key", "A0A1A2A3A4A5"});
  EXPECT_EQ(wrong.exit_status, 1);
  EXPECT_TRUE(Contains(wrong.err, "no key given authenticates sector 1"));

  const struct {
    sim::FieldScenario field;
    const char* says;
  } rows[] = {
      {sim::FieldScenario::kNoCard, "no card in the reader's field"},
      {sim::FieldScenario::kTwoCards, "is more than one card in the field?"},
  };
  // Both info and read 1 are run against a field with no card and a field with two cards. Each
  // must fail with status 1, the matching text and an empty standard output.
  for (const auto& row : rows) {
    reader_.SetField(row.field);
    for (const auto& args : {std::vector<std::string>{"info"}, std::vector<std::string>{"read", "1"}}) {
      const ToolResult r = Mifare(args);
      EXPECT_EQ(r.exit_status, 1) << args[0] << " " << row.says;
      EXPECT_TRUE(Contains(r.err, row.says)) << args[0];
      EXPECT_EQ(r.out, "");
    }
  }
}

}  // namespace
}  // namespace tavik::cli_test
