// Opening, searching and closing ports; exclusivity; a line that goes away.
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>

#include "reader_fixture.h"

namespace tavik::test {
namespace {

using Clock = std::chrono::steady_clock;
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(Port, OpenCloseTwice) {
  ScriptedReader reader;
  MapPorts({reader.path()});
  // CloseComPort returns 1 whenever no port is open, both before the first open and after a second
  // close.
  EXPECT_EQ(CloseComPort(), 1) << "nothing open yet";
  ASSERT_EQ(OpenComPort(0), 0);
  EXPECT_EQ(CloseComPort(), 0);
  EXPECT_EQ(CloseComPort(), 1);
  ASSERT_EQ(OpenComPort(0), 0) << "a closed port opens again at once";
  EXPECT_EQ(CloseComPort(), 0);
}

// No port is mapped, so every index, negative or past any real port, fails within 50 ms without
// waiting on a line.
TEST(Port, MissingDeviceFailsAtOnce) {
  MapPorts({});
  const auto start = Clock::now();
  EXPECT_EQ(OpenComPort(0), 1);
  EXPECT_EQ(OpenComPort(-5), 1);
  EXPECT_EQ(OpenComPort(INT32_MAX), 1);
  EXPECT_LT(MsSince(start), 50);
}

TEST(Port, ProbeStatusIsReturnedAndPortGivenUp) {
  ScriptedReader reader;
  MapPorts({reader.path()});
  Answer refuse;
  refuse.reply = ReplyFrame(0x2A);
  reader.Script(refuse);
  // A probe answered with a nonzero status makes that status the open's result, and the port is
  // given up again.
  EXPECT_EQ(OpenComPort(0), 0x2A);
  EXPECT_EQ(CloseComPort(), 1) << "no port open after a refused probe";
}

TEST(Port, ReopenReleasesTheEarlierPort) {
  ScriptedReader first, second;
  MapPorts({first.path(), second.path()});
  ASSERT_EQ(OpenComPort(0), 0);
  ASSERT_EQ(OpenComPort(1), 0);
  // This open succeeds only because opening COM2 let go of COM1; a port still held would be
  // refused, as the exclusivity test below shows.
  ASSERT_EQ(OpenComPort(0), 0) << "COM1 was released when COM2 was opened";
  EXPECT_EQ(CloseComPort(), 0);
}

// Runs OpenComPort(0) in a child process and gives its result.
int OpenInChild() {
  const pid_t pid = fork();
  // The child exits with OpenComPort's result as its status; _exit skips the exit handlers and
  // stdio buffers copied from the parent.
  if (pid == 0) _exit(OpenComPort(0));
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal yields -1, which cannot pass for either 0 or 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Port, ExclusiveAcrossProcessesEvenForRoot) {
  ScriptedReader reader;
  MapPorts({reader.path()});
  ASSERT_EQ(OpenComPort(0), 0);
  const auto start = Clock::now();
  EXPECT_EQ(OpenInChild(), 1);
  // The refusal comes within 80 ms, quicker than an unanswered probe, which takes about 0.1 s.
  EXPECT_LT(MsSince(start), 80) << "refused at once, without a probe";
  ASSERT_EQ(CloseComPort(), 0);
  EXPECT_EQ(OpenInChild(), 0) << "free again once closed";
}

// The terminal's exclusive flag must not outlive the close: a user other
// than root could never open the port again while the reader side keeps the
// terminal open.
TEST(Port, ClosedPortOpensAgainForOrdinaryUsers) {
  // setgid and setuid to another id are allowed only to root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
  ScriptedReader reader;
  // Mode 0666 lets the other user open the device at all, so a refusal can only come from
  // exclusive use.
  ASSERT_EQ(chmod(reader.path().c_str(), 0666), 0);
  MapPorts({reader.path()});
  auto open_as_nobody = [] {
    const pid_t pid = fork();
    if (pid == 0) {
      // The group is changed first because once setuid drops root, setgid is refused; status 99
      // marks a failed switch, apart from 0 and 1.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
      const int result = OpenComPort(0);
      CloseComPort();
      _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(OpenComPort(0), 0);
  EXPECT_EQ(open_as_nobody(), 1) << "held by this process";
  ASSERT_EQ(CloseComPort(), 0);
  EXPECT_EQ(open_as_nobody(), 0);
  EXPECT_EQ(open_as_nobody(), 0) << "and again after the other user's own close";
}

TEST(Port, SearchSkipsSilentPortsAndKeepsTheReaderOpen) {
  ScriptedReader silent1(true), silent2(true), reader;
  MapPorts({silent1.path(), silent2.path(), reader.path()});
  int found = -1;
  const auto start = Clock::now();
  ASSERT_EQ(AutoOpenComPort(&found), 0);
  EXPECT_EQ(found, 2);
  EXPECT_GE(MsSince(start), 180) << "two probes without an answer, about 0.1 s each";
  // Dropping what the search sent leaves one frame to count, the one from OpenRf.
  reader.ClearRecords();
  EXPECT_EQ(OpenRf(), 0) << "the port found stays open";
  EXPECT_EQ(reader.Frames().size(), 1u);
  EXPECT_EQ(CloseComPort(), 0);
  // The silent ports were closed again: they open now.
  MapPorts({silent1.path()});
  EXPECT_EQ(OpenComPort(0), 1);
}

TEST(Port, SearchWithoutReaderLeavesOutUnchanged) {
  ScriptedReader silent(true);
  // An empty mapping for COM1 is passed over, and found keeps 77 because it is written only on
  // success.
  MapPorts({"", silent.path()});
  int found = 77;
  EXPECT_EQ(AutoOpenComPort(&found), 1);
  EXPECT_EQ(found, 77);
  EXPECT_EQ(CloseComPort(), 1);
}

TEST(Port, SearchTriesOnlyComOneToTen) {
  ScriptedReader reader;
  MapPorts({});
  ::setenv("TAVIK_COM11", reader.path().c_str(), 1);
  int found = -1;
  EXPECT_EQ(AutoOpenComPort(&found), 1);
  ::unsetenv("TAVIK_COM11");
  EXPECT_TRUE(reader.Raw().empty());
}

TEST(Port, EveryCommandWithoutPortFailsAndWritesNothing) {
  ScriptedReader reader;
  MapPorts({reader.path()});
  ASSERT_EQ(OpenComPort(0), 0);
  ASSERT_EQ(CloseComPort(), 0);
  reader.ClearRecords();
  unsigned char buffer[16] = {};
  const std::function<int()> calls[] = {
      [] { return OpenRf(); },
      [] { return CloseRf(); },
      [] { return ControlLed(1); },
      [] { return BUZZER(0, 1, 1, 1); },
      [&] { return GetInfo(buffer); },
      [&] { return TavikMifare_Request(0, buffer); },
      [&] { return TavikMifare_AntiColl(buffer); },
      [&] { return TavikMifare_Select(1, buffer); },
      [] { return TavikMifare_Halt(); },
      [] { return TavikMifare_Authentication(0, 0, 0); },
      [&] { return TavikMifare_LoadKey(0, 0, buffer); },
      [&] { return TavikMifare_DirectAuthentication(0, 0, buffer); },
      [&] { return TavikMifare_Read(0, buffer); },
      [&] { return TavikMifare_Write(0, buffer); },
      [] { return TavikMifare_Increment(0, 1); },
      [] { return TavikMifare_Decrment(0, 1); },
      [&] { return TavikMifare_SetKey(0, buffer, buffer); },
  };
  for (const auto& call : calls) EXPECT_EQ(call(), 1);
  // The pause gives any stray write time to reach the reader before its raw record is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(reader.Raw().empty());
}

// A line that goes away mid-exchange ends the wait at once, without spinning.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  // CPU time of this thread in milliseconds, e.g. 1 s and 500000 ns give 1000.5.
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class LostLineTest : public ::testing::TestWithParam<int> {};

TEST_P(LostLineTest, EndsQuicklyWithLittleCpu) {
  ScriptedReader reader;
  MapPorts({reader.path()});
  ASSERT_EQ(OpenComPort(0), 0);
  Answer answer;
  answer.reply = ReplyFrame(0, Bytes(16, 0x11));
  answer.hang_up_at = GetParam();
  reader.Script(answer);

  unsigned char out[16] = {};
  const auto start = Clock::now();
  const double cpu = ThreadCpuMs();
  EXPECT_EQ(TavikMifare_Read(1, out), 1);
  // Under 300 ms of wall time and 30 ms of CPU shows the hang-up ends the wait at once rather than
  // by polling until a time-out, and out keeps its zeroes.
  EXPECT_LT(MsSince(start), 300);
  EXPECT_LT(ThreadCpuMs() - cpu, 30.0);
  EXPECT_EQ(out[0], 0);

  EXPECT_EQ(TavikMifare_Read(1, out), 1) << "the lost line stays lost";
  EXPECT_EQ(CloseComPort(), 0) << "a lost port can still be closed";
}

// 0: right after the command frame; then before the header, the status and a data byte.
INSTANTIATE_TEST_SUITE_P(HangUpBefore, LostLineTest, ::testing::Values(0, 1, 2, 5));

TEST(Port, NoDescriptorLeaksOverManyOpens) {
  ScriptedReader reader;
  MapPorts({reader.path()});
  auto count_fds = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  ASSERT_EQ(OpenComPort(0), 0);
  ASSERT_EQ(CloseComPort(), 0);
  // The baseline is taken after one full open and close, so the loop measures only what repeated
  // opens add; on odd rounds the port is left open for the next open to replace.
  const auto before = count_fds();
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(OpenComPort(0), 0);
    if (i % 2 == 0) {
      ASSERT_EQ(CloseComPort(), 0);  // every other time the next open replaces the port
    }
  }
  // Closes whatever the last round left open before counting again.
  CloseComPort();
  EXPECT_EQ(count_fds(), before);
}

}  // namespace
}  // namespace tavik::test
