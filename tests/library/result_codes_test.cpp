// From reply to result code, and when the caller's buffer is written.
#include <array>
#include <functional>

#include "reader_fixture.h"

namespace tavik::test {
namespace {

// Each call's buffer is filled with this value first, so any byte that still holds it afterwards
// was never written by the call.
constexpr std::uint8_t kCanary = 0xCC;
using Out = std::array<unsigned char, 16>;

// One table row: the library call, the status and data the scripted reader answers with, the
// expected return value, and the expected leading bytes of the buffer.
struct CodeCase {
  const char* name;
  // Each call gets the 16-byte buffer, and calls that take no buffer ignore it.
  std::function<int(unsigned char*)> call;
  std::uint8_t status;
  Bytes data;
  // In the table, a wrong data length gives 5, for example 12 info bytes, 3 serial bytes, or 15 or
  // 17 read bytes; most nonzero statuses come back unchanged.
  int result;
  Bytes out;  // the first bytes of the caller's buffer afterwards; the rest must stay canary
};

// Gives n distinct bytes counting up from 0x10, so a truncated or shifted copy shows. For example,
// Count(3) is 10 11 12 and Count(23) ends at 0x26.
Bytes Count(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(0x10 + i);
  return b;
}

// Lets gtest print a failing case by its name instead of dumping the struct, whose std::function
// has no readable form.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class ResultCodeTest : public OpenPortTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ResultCodeTest, MapsReplyToResultAndOut) {
  const auto& c = GetParam();
  Answer answer;
  answer.reply = ReplyFrame(c.status, c.data);
  reader_->Script(answer);
  Out out;
  out.fill(kCanary);
  EXPECT_EQ(c.call(out.data()), c.result);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A byte past the expected prefix must still be canary, so kNone means the buffer is
    // untouched. In RequestPadsWithZeros the reply 04 00 is expected as 04 00 00 00, so bytes 4 to
    // 15 stay canary.
    const std::uint8_t expected = i < c.out.size() ? c.out[i] : kCanary;
    EXPECT_EQ(out[i], expected) << "byte " << i;
  }
}

// These lambdas bring every call to one shape, int(unsigned char*), so a single table can drive
// them all.
const auto kGetInfo = [](unsigned char* o) { return GetInfo(o); };
const auto kRequest = [](unsigned char* o) { return TavikMifare_Request(0, o); };
const auto kAntiColl = [](unsigned char* o) { return TavikMifare_AntiColl(o); };
const auto kSelect = [](unsigned char* o) { return TavikMifare_Select(0x78563412u, o); };
const auto kRead = [](unsigned char* o) { return TavikMifare_Read(4, o); };
const auto kOpenRf = [](unsigned char*) { return OpenRf(); };
const auto kHalt = [](unsigned char*) { return TavikMifare_Halt(); };
const auto kWrite = [](unsigned char* o) { return TavikMifare_Write(4, o); };
const Bytes kNone{};

// The last argument names each generated test after its case, for example
// Replies/ResultCodeTest.MapsReplyToResultAndOut/Read15.
INSTANTIATE_TEST_SUITE_P(
    Replies, ResultCodeTest,
    ::testing::Values(
        CodeCase{"InfoCopied", kGetInfo, 0, Count(13), 0, Count(13)},
        CodeCase{"InfoTwelveBytes", kGetInfo, 0, Count(12), 5, kNone},
        CodeCase{"InfoStatusThree", kGetInfo, 3, Count(13), 3, kNone},
        CodeCase{"InfoStatusWithoutDataIsLength", kGetInfo, 0x0A, kNone, 5, kNone},
        CodeCase{"RfStatusPassedOn", kOpenRf, 0x0A, kNone, 0x0A, kNone},
        CodeCase{"RfAnyLengthIgnored", kOpenRf, 0, Count(23), 0, kNone},
        CodeCase{"ReaderStatusOne", kOpenRf, 1, kNone, 1, kNone},
        CodeCase{"ReaderStatus255", kHalt, 0xFF, Count(3), 0xFF, kNone},
        CodeCase{"RequestPadsWithZeros", kRequest, 0, {0x04, 0x00}, 0, {0x04, 0x00, 0x00, 0x00}},
        CodeCase{"RequestStatusNoData", kRequest, 0x0B, kNone, 5, kNone},
        CodeCase{"AntiCollSerial", kAntiColl, 0, {0x12, 0x34, 0x56, 0x78}, 0, {0x12, 0x34, 0x56, 0x78}},
        CodeCase{"AntiCollShort", kAntiColl, 0, {0x12, 0x34, 0x56}, 5, kNone},
        CodeCase{"SelectSize", kSelect, 0, {0x08}, 0, {0x08, 0x00, 0x00, 0x00}},
        CodeCase{"SelectRefused", kSelect, 0x0C, {0x00}, 0x0C, kNone},
        CodeCase{"ReadAll16", kRead, 0, Count(16), 0, Count(16)},
        CodeCase{"Read15", kRead, 0, Count(15), 5, kNone},
        CodeCase{"Read17", kRead, 0, Count(17), 5, kNone},
        CodeCase{"ReadDenied", kRead, 0x0D, Count(16), 0x0D, kNone},
        // The write only reads the caller's buffer.
        CodeCase{"WriteLeavesBuffer", kWrite, 0, Count(5), 0, kNone}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpenPortTest, SpecialBytesTravelUnchanged) {
  // Flow-control and line-end bytes, and the frame's own marker bytes, as data.
  const Bytes data{0x11, 0x13, 0x0A, 0x0D, 0x02, 0x03, 0x06, 0xAA, 0x11, 0x13, 0x0D, 0x0A, 0x7F, 0x00, 0xFF, 0x11};
  Answer answer;
  answer.reply = ReplyFrame(0, data);
  reader_->Script(answer);
  unsigned char out[16] = {};
  // Block numbers 0x11 and 0x13 are also values from the special set, so they travel in the frame
  // header too.
  ASSERT_EQ(TavikMifare_Read(0x11, out), 0);
  EXPECT_EQ(Bytes(out, out + 16), data);

  std::array<unsigned char, 16> sent;
  std::copy(data.begin(), data.end(), sent.begin());
  ASSERT_EQ(TavikMifare_Write(0x13, sent.data()), 0);
  const Bytes frame = LastFrame();
  // The frame has 22 bytes: AA, command and length, then 17 data bytes (block number plus 16),
  // then the check and ETX.
  ASSERT_EQ(frame.size(), 3u + 17u + 2u);
  // The data starts at index 4, after AA, command, length and the block byte at index 3.
  EXPECT_EQ(Bytes(frame.begin() + 4, frame.begin() + 20), data);
}

}  // namespace
}  // namespace tavik::test
