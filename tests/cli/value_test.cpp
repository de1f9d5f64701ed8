// Value blocks from the command line: the format checked on get, init with
// the block's own address, inc and dec checked and read back, overflow
// refused before anything is sent.
#include <algorithm>

#include "cli_fixture.h"
#include "hex_codec.h"
#include "value_block.h"

namespace tavik::cli_test {
namespace {

using CliValue = CliTest;

// True when any command logged by the simulated reader carried command byte 0x70, the byte the
// value steps are checked against to prove no increment or decrement reached the card.
bool SentValueOperation(const std::vector<sim::LoggedCommand>& log) {
  return std::any_of(log.begin(), log.end(), [](const sim::LoggedCommand& c) { return c.command == 0x70; });
}

TEST_F(CliValue, OperationsChangeTheCardAndShowTheNewValue) {
  const struct {
    std::vector<std::string> args;
    const char* prints;
    std::int32_t holds;
  } steps[] = {
      {{"value", "6", "get"}, "Block 6: 100\n", 100},
      {{"value", "6", "inc", "2147483547"}, "Block 6: 2147483647 (was 100)\n", 2147483647},
      {{"value", "6", "dec", "2147483647"}, "Block 6: 0 (was 2147483647)\n", 0},
      {{"value", "6", "dec", "5"}, "Block 6: -5 (was 0)\n", -5},
      {{"value", "6", "init", "-2147483648"}, "Block 6: -2147483648 (initialised)\n", -2147483648},
      {{"value", "9", "init", "+42"}, "Block 9: 42 (initialised)\n", 42},
  };
  // The steps share one card and run in order: block 6 starts at 100, inc by 2147483547 gives
  // exactly INT32_MAX 2147483647, dec by the same gives 0, then dec 5 gives -5; init then writes
  // INT32_MIN outright, and block 9 takes "+42" with its sign.
  for (const auto& step : steps) {
    const ToolResult r = Mifare(step.args);
    EXPECT_EQ(r.exit_status, 0) << step.prints << r.err;
    EXPECT_EQ(r.out, step.prints);
    // The block number given on the command line is also the address byte expected inside the
    // encoded value block.
    const int block = std::stoi(step.args[1]);
    EXPECT_EQ(reader_.GetBlock(block), card::EncodeValueBlock(step.holds, static_cast<std::uint8_t>(block)))
        << step.prints;
  }
}

TEST_F(CliValue, GetChecksTheWholeFormat) {
  card::Block broken = card::EncodeValueBlock(100, 6);
  // Flipping one bit of byte 8 leaves bytes 0-3 intact, so only the repeated copy disagrees and
  // the message must point at bytes 8-11 and show the whole block in hex.
  broken[8] ^= 0x01;  // the second copy of the value differs
  reader_.SetBlock(6, broken);
  const ToolResult r = Mifare({"value", "6", "get"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(Contains(r.err, "block 6 is not a value block: bytes 8-11 do not repeat the value in bytes 0-3; it holds " +
                                  card::HexText(broken)));
  EXPECT_EQ(r.out, "");

  // Block 4 fails the value format on the fixture's card, as the expected message shows, so inc
  // must stop there and no 0x70 command may be logged.
  const ToolResult text = Mifare({"value", "4", "inc", "1"});
  EXPECT_EQ(text.exit_status, 1);
  EXPECT_TRUE(Contains(text.err, "block 4 is not a value block"));
  EXPECT_FALSE(SentValueOperation(reader_.Log())) << "no increment on a block that is not a value";
}

TEST_F(CliValue, OverflowIsRefusedBeforeTheCardIsAsked) {
  // 2147483600 + 100 = 2147483700, above INT32_MAX 2147483647, so inc is refused; the dec below
  // takes -2147483600 - 100 under INT32_MIN in the same way.
  reader_.SetBlock(6, card::EncodeValueBlock(2147483600, 6));
  const ToolResult up = Mifare({"value", "6", "inc", "100"});
  EXPECT_EQ(up.exit_status, 1);
  EXPECT_TRUE(Contains(up.err, "would not fit"));
  reader_.SetBlock(6, card::EncodeValueBlock(-2147483600, 6));
  EXPECT_EQ(Mifare({"value", "6", "dec", "100"}).exit_status, 1);
  EXPECT_FALSE(SentValueOperation(reader_.Log()));
  // After both refusals the block still holds its last value bit for bit.
  EXPECT_EQ(reader_.GetBlock(6), card::EncodeValueBlock(-2147483600, 6));
}

}  // namespace
}  // namespace tavik::cli_test
