// Help texts, and the three ways of naming the port.
#include <unistd.h>

#include "cli_fixture.h"

namespace tavik::cli_test {
namespace {

using CliUsage = CliTest;

// Each command name must show in the tool's help with two spaces before it and one after, so a
// name cannot be matched inside another word; each command's own help must then exit with 0, begin
// a line with "Usage: mifare <command>" and leave standard error empty.
TEST_F(CliUsage, HelpOfTheToolAndOfEachCommand) {
  const ToolResult tool = MifareBare({"--help"});
  EXPECT_EQ(tool.exit_status, 0);
  for (const char* command : {"info", "read", "write", "dump", "restore", "value", "keys", "acl"}) {
    EXPECT_TRUE(Contains(tool.out, std::string("  ") + command + " ")) << command;
    const ToolResult help = MifareBare({command, "--help"});
    EXPECT_EQ(help.exit_status, 0) << command;
    EXPECT_TRUE(Contains(help.out, std::string("Usage: mifare ") + command)) << command;
    EXPECT_EQ(help.err, "");
  }
  EXPECT_TRUE(Contains(tool.out, "Exit status"));

  // With no arguments at all the tool treats the call as bad usage: status 2, nothing on standard
  // output and the usage text on standard error.
  const ToolResult bare = MifareBare({});
  EXPECT_EQ(bare.exit_status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_TRUE(Contains(bare.err, "Usage: mifare"));
}

TEST_F(CliUsage, OutputThatCannotBeWrittenIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "needs /dev/full";
  // Standard output on a full device: the result is lost, so the tool says so.
  for (const char* args : {"acl FF078069", "--help"}) {
    // The shell sets "$0" to MIFARE_PATH, the argument after the script, and the redirect to
    // /dev/full makes every write to standard output fail.
    const ToolResult r = RunProgram("/bin/sh", {"-c", std::string("\"$0\" ") + args + " > /dev/full", MIFARE_PATH});
    EXPECT_EQ(r.exit_status, 1) << args;
    EXPECT_TRUE(Contains(r.err, "cannot write to standard output")) << args;
  }
  // Bad usage keeps its own status.
  const ToolResult bad = RunProgram("/bin/sh", {"-c", "\"$0\" acl FF078169 > /dev/full", MIFARE_PATH});
  // The status stays 2 rather than the 1 of a failed write, so a usage error is reported as such
  // even when nothing can be printed.
  EXPECT_EQ(bad.exit_status, 2);
}

TEST_F(CliUsage, PortByNumberSearchAndDevice) {
  const std::string device = reader_.SlavePath();
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> environment;
  } rows[] = {
      {{"info", "--device", device}, {}},
      {{"info", "--port", "3"}, {"TAVIK_COM4=" + device}},
      {{"info", "--port=auto"}, {"TAVIK_COM1=" + Path("none").string(), "TAVIK_COM2=" + device}},
      {{"info"}, {"TAVIK_COM1=" + Path("none").string(), "TAVIK_COM2=" + device}},
  };
  // All rows must reach the same reader: by device path, by --port 3, which reads TAVIK_COM4, so
  // ports count from zero, and by search, which passes over COM1 mapped to a missing path and
  // settles on COM2; the last row shows that search is what happens when no port is named.
  for (const auto& row : rows) {
    const ToolResult r = MifareBare(row.args, row.environment);
    EXPECT_EQ(r.exit_status, 0) << row.args.back() << r.err;
    EXPECT_TRUE(Contains(r.out, "UID:     12 34 56 78")) << row.args.back();
  }
  // A numbered port mapped to a path that does not exist fails with status 1, and the message
  // names that path.
  const ToolResult missing = MifareBare({"info", "--port", "3"}, {"TAVIK_COM4=" + Path("none").string()});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_TRUE(Contains(missing.err, "no such device: " + Path("none").string()));
}

}  // namespace
}  // namespace tavik::cli_test
