// Every way a reply can break: result 1, the caller's buffer untouched, and
// the next exchange clean.
#include <array>
#include <chrono>

#include "reader_fixture.h"

namespace tavik::test {
namespace {

// The name labels the case in test output, through PrintTo and the suite's name generator.
struct BrokenCase {
  const char* name;
  Answer answer;
};

// Every case starts from a well-formed status-0 reply with 16 bytes of 0x5A and changes one thing,
// so each case breaks exactly one part of the exchange.
Answer With(std::function<void(Answer&)> change) {
  Answer a;
  a.reply = ReplyFrame(0, Bytes(16, 0x5A));
  change(a);
  return a;
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenReplyTest : public OpenPortTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenReplyTest, FailsAsLinkFailureAndRecovers) {
  reader_->Script(GetParam().answer);
  std::array<unsigned char, 16> out;
  // The 0xCC fill lets the check below prove that no byte of a broken reply reached the caller's
  // buffer.
  out.fill(0xCC);
  EXPECT_EQ(TavikMifare_Read(4, out.data()), 1);
  EXPECT_EQ(out, (std::array<unsigned char, 16>{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
                                                0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}));

  // Whatever the broken reply left on the line is purged by the next exchange.
  reader_->WaitIdle();
  // The good read uses another block and data 0x42, so its success cannot come from bytes left
  // over by the broken exchange.
  Answer good;
  good.reply = ReplyFrame(0, Bytes(16, 0x42));
  reader_->Script(good);
  ASSERT_EQ(TavikMifare_Read(5, out.data()), 0);
  EXPECT_EQ(out[0], 0x42);
}

// The frame is taken by value, so kGood stays intact for the other cases built from it.
Bytes Flip(Bytes frame, std::size_t index, std::uint8_t mask) {
  frame[index] ^= mask;
  return frame;
}

const Bytes kGood = ReplyFrame(0, Bytes(16, 0x5A));

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenReplyTest,
    ::testing::Values(
        BrokenCase{"NoAck", With([](Answer& a) { a.ack = {}; })},
        BrokenCase{"WrongAck", With([](Answer& a) { a.ack = {0x15}; })},
        BrokenCase{"NoReply", With([](Answer& a) { a.send_stx = false; })},
        BrokenCase{"WrongHeader", With([](Answer& a) { a.reply = Flip(kGood, 0, 0x01); })},
        BrokenCase{"CheckOffByOneBit", With([](Answer& a) { a.reply = Flip(kGood, 19, 0x01); })},
        BrokenCase{"EndByte04", With([](Answer& a) { a.reply = Flip(kGood, 20, 0x07); })},
        BrokenCase{"Length24", With([](Answer& a) { a.reply = ReplyFrame(0, Bytes(24, 0x5A)); })},
        BrokenCase{"LengthFF", With([](Answer& a) { a.reply = ReplyFrame(0, Bytes(255, 0x5A)); })},
        BrokenCase{"Truncated", With([](Answer& a) { a.reply.resize(10); })},
        BrokenCase{"DataByteTooLate", With([](Answer& a) {
                     // Byte 8 comes 400 ms late and the read must fail, although a reply may take
                     // up to about a second to start, so the wait between bytes of a reply is
                     // shorter than the wait for its start.
                     a.late_index = 8;
                     a.late_ms = 400;
                   })}),
    [](const auto& p) { return std::string(p.param.name); });

// A reply of 23 data bytes is accepted, one below the 24 refused among the broken cases, which
// makes 23 the largest length taken.
TEST_F(OpenPortTest, LongestReplyIsAccepted) {
  Answer answer;
  answer.reply = ReplyFrame(0, Bytes(23, 0x33));
  reader_->Script(answer);
  EXPECT_EQ(OpenRf(), 0);
}

// Time limits, with margins for a loaded machine.
using Clock = std::chrono::steady_clock;
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(OpenPortTest, ReplyStartWaitsAboutOneSecond) {
  Answer slow;
  slow.delay_before_stx_ms = 900;
  reader_->Script(slow);
  // 900 ms before the reply starts still succeeds; 1500 ms fails after 950 to 1450 ms, which
  // bounds the wait near one second.
  EXPECT_EQ(OpenRf(), 0);

  Answer too_slow;
  too_slow.delay_before_stx_ms = 1500;
  reader_->Script(too_slow);
  const auto start = Clock::now();
  EXPECT_EQ(OpenRf(), 1);
  const auto elapsed = MsSince(start);
  EXPECT_GE(elapsed, 950);
  EXPECT_LT(elapsed, 1450);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // let the late reply and its wait for an ACK pass
  // The late reply to the failed call is not taken as the answer to this one.
  EXPECT_EQ(OpenRf(), 0);
}

// A reader that never answers makes the open give up after 90 to 600 ms, well under the one-second
// wait for a reply, and leaves no port open.
TEST(SilentPort, GivesUpAfterOneReadTimeOut) {
  ScriptedReader silent(true);
  MapPorts({silent.path()});
  const auto start = Clock::now();
  EXPECT_EQ(OpenComPort(0), 1);
  const auto elapsed = MsSince(start);
  EXPECT_GE(elapsed, 90);
  EXPECT_LT(elapsed, 600);
  EXPECT_EQ(CloseComPort(), 1) << "a failed open leaves no port open";
}

}  // namespace
}  // namespace tavik::test
