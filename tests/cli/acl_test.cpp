// mifare acl: access bytes decoded into codes and words, and built from
// codes, offline; rows from the card's published access-condition tables.
#include "cli_fixture.h"

namespace tavik::cli_test {
namespace {

using CliAcl = CliTest;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(CliAcl, BytesAndCodesBothWays) {
  const struct {
    const char* bytes;
    const char* codes;
  } rows[] = {
      {"FF078069", "000,000,000,001"},  // transport configuration
      {"7F078869", "000,000,000,011"},
      {"78778869", "100,100,100,011"},
      {"08778F69", "110,110,110,011"},
      {"00F0FF69", "111,111,111,111"},  // locked for good, yet consistent
      {"FF0F0069", "000,000,000,000"},
  };
  for (const auto& row : rows) {
    const ToolResult decoded = MifareBare({"acl", row.bytes});
    EXPECT_EQ(decoded.exit_status, 0) << row.bytes << decoded.err;
    EXPECT_EQ(FirstLine(decoded.out), row.codes) << row.bytes;
    const ToolResult encoded = MifareBare({"acl", "--encode", row.codes});
    EXPECT_EQ(encoded.exit_status, 0) << row.codes << encoded.err;
    EXPECT_EQ(FirstLine(encoded.out), row.bytes) << row.codes;
  }
}

TEST_F(CliAcl, ConditionsInWords) {
  const ToolResult r = MifareBare({"acl", "78778869"});
  EXPECT_TRUE(Contains(r.out, "  block 0  [100]  read: key A|B, write: key B, increment: never"));
  EXPECT_TRUE(Contains(r.out, "  trailer  [011]  key A write: key B"));
  EXPECT_TRUE(Contains(r.out, "key B read: never"));
  EXPECT_TRUE(Contains(MifareBare({"acl", "FF078069"}).out, "key B readable"));
  EXPECT_FALSE(Contains(r.out, "only key A works")) << "key B is a key under trailer code 011";
  // Transport configuration: key B is data, so the data blocks are key A's alone.
  EXPECT_TRUE(Contains(MifareBare({"acl", "FF078069"}).out,
                       "  block 0  [000]  read: key A|B, write: key A|B, increment: key A|B, decrement/transfer/restore: "
                       "key A|B; key B is readable data in this sector: only key A works\n"));
}

TEST_F(CliAcl, BadBytesAndCodesAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"acl", "FF078169"}, "C2 of block 0"},  // would lock the sector
      {{"acl", "FF0780"}, "8 hex digits"},
      {{"acl", "FF0780GG"}, "not a hex digit"},
      {{"acl", "--encode", "000,000,000"}, "--encode"},
      {{"acl", "--encode", "000,000,000,021"}, "group 4"},
      {{"acl"}, "HEX8"},
  };
  for (const auto& row : rows) {
    const ToolResult r = MifareBare(row.args);
    EXPECT_EQ(r.exit_status, 2) << row.args.back();
    EXPECT_TRUE(Contains(r.err, row.says)) << row.args.back();
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tavik::cli_test
