// The reader's side of the exchange, seen byte by byte from a bare host on
// the pseudo-terminal: the frames, the fault script, pacing and the log.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "frame_protocol.h"
#include "raw_host.h"
#include "virtual_reader.h"

namespace tavik::sim {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::RawHost;
namespace cmd = tavik::protocol::cmd;

// reader_ is declared before host_, so C++ builds it first and its SlavePath exists when host_
// opens it. Each test gets a fresh reader and host.
class Exchange : public ::testing::Test {
 protected:
  // A host that follows the protocol and records every byte the reader sends:
  // STX, then the frame if ACK came, then ACK if the reply's STX came.
  Bytes Run(std::uint8_t command, const Bytes& data) {
    Bytes seen;
    host_.Send({0x02});
    // Stops at a missing or wrong ACK, so a fault table can expect just the bytes seen up to that
    // point.
    const auto ack = host_.ReadByte(500ms);
    if (!ack) return seen;
    seen.push_back(*ack);
    if (*ack != 0x06) return seen;
    host_.Send(RawHost::Frame(command, data));
    // Waits up to 2 s for the reply STX, long enough for a delayed reply; a reader that is silent
    // at this step returns only the ACK.
    const auto stx = host_.ReadByte(2000ms);
    if (!stx) return seen;
    seen.push_back(*stx);
    if (*stx != 0x02) return seen;
    host_.Send({0x06});
    // The rest of the reply is whatever arrives before 150 ms of quiet.
    const Bytes rest = host_.ReadUntilQuiet(150ms);
    seen.insert(seen.end(), rest.begin(), rest.end());
    return seen;
  }

  VirtualReader reader_;
  RawHost host_{reader_.SlavePath()};
};

// ACK, STX, header 0xAA, status 0, length 2, data 04 00, check, ETX. The check is the XOR of
// header through data: 0xAA ^ 0x00 ^ 0x02 ^ 0x04 ^ 0x00 = 0xAC.
const Bytes kRequestReply = {0x06, 0x02, 0xAA, 0x00, 0x02, 0x04, 0x00, 0xAC, 0x03};

TEST_F(Exchange, RequestReplyIsTheDocumentedFrame) {
  EXPECT_EQ(Run(cmd::kRequest, {0x00}), kRequestReply);
  // The log keeps each carried-out command with its data.
  EXPECT_EQ(reader_.Log(), (std::vector<LoggedCommand>{{cmd::kRequest, {0x00}}}));
}

TEST_F(Exchange, FrameBytesThatLookLikeControlBytesAreJustData) {
  // Sixteen data bytes full of values that look like STX, ETX, ACK and the header. They must reach
  // block 8 (sector 2, authenticated with the all-FF key) and read back unchanged.
  const Bytes awkward = {0x02, 0x03, 0x06, 0xAA, 0x11, 0x13, 0x0A, 0x0D,
                         0x02, 0x03, 0x06, 0xAA, 0x00, 0xFF, 0x02, 0x03};
  ASSERT_EQ(host_.Exchange(cmd::kRequest, {0})->status, 0);
  ASSERT_EQ(host_.Exchange(cmd::kAntiColl, {0})->status, 0);
  ASSERT_EQ(host_.Exchange(cmd::kSelect, {0x12, 0x34, 0x56, 0x78})->status, 0);
  ASSERT_EQ(host_.Exchange(cmd::kDirectAuth, {0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})->status, 0);
  Bytes write = {8};
  write.insert(write.end(), awkward.begin(), awkward.end());
  ASSERT_EQ(host_.Exchange(cmd::kWrite, write)->status, 0);
  const auto read = host_.Exchange(cmd::kRead, {8});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->data, awkward);
  Block expected{};
  std::copy(awkward.begin(), awkward.end(), expected.begin());
  EXPECT_EQ(reader_.GetBlock(8), expected);
}

TEST_F(Exchange, BrokenCommandFrameGetsTheBadFrameStatusAndIsNotCarriedOut) {
  const struct {
    const char* name;
    // Counted from the end: 2 is the check byte and 1 the ETX. Mask 0x07 turns ETX 0x03 into 0x04.
    std::size_t at;  // from the end of the frame
    std::uint8_t mask;
  } rows[] = {{"check byte", 2, 0x01}, {"end byte", 1, 0x07}};
  for (const auto& row : rows) {
    reader_.ClearLog();
    Bytes frame = RawHost::Frame(cmd::kCloseRf, {});
    frame[frame.size() - row.at] ^= row.mask;
    host_.Send({0x02});
    ASSERT_EQ(host_.ReadByte(500ms), 0x06) << row.name;
    host_.Send(frame);
    ASSERT_EQ(host_.ReadByte(1000ms), 0x02) << row.name;
    host_.Send({0x06});
    // Status 0x30 with no data; the check is 0xAA ^ 0x30 ^ 0x00 = 0x9A.
    EXPECT_EQ(host_.ReadUntilQuiet(150ms), (Bytes{0xAA, 0x30, 0x00, 0x9A, 0x03})) << row.name;
    EXPECT_TRUE(reader_.Log().empty()) << row.name;
    // RF is still on because the broken CloseRf was never carried out, and nothing was logged.
    EXPECT_TRUE(reader_.RfOn()) << row.name;
  }
}

TEST_F(Exchange, HostStartingOverIsServedAtOnce) {
  // The host gives up after the ACK and sends a new STX.
  host_.Send({0x02});
  ASSERT_EQ(host_.ReadByte(500ms), 0x06);
  EXPECT_EQ(Run(cmd::kRequest, {0}), kRequestReply);
  // Noise between exchanges is ignored.
  host_.Send({0x55, 0x03, 0xAA});
  EXPECT_EQ(Run(cmd::kRequest, {0}), kRequestReply);
}

TEST_F(Exchange, FaultScriptTable) {
  // In the wrong-header row the check stays 0xAC, the value for the intact header. The short and
  // long replies recompute it: 0xAA ^ 0x00 ^ 0x01 ^ 0x04 = 0xAF.
  const struct {
    const char* name;
    Fault fault;
    Bytes seen;
  } rows[] = {
      {"no ACK", Fault::NoAck(), {}},
      {"wrong ACK", Fault::WrongAck(0x15), {0x15}},
      {"no reply", Fault::Silence(Step::kReplyStx), {0x06}},
      {"wrong reply STX", Fault::Replace(Step::kReplyStx, 0x03), {0x06, 0x03}},
      {"wrong header", Fault::Replace(Step::kHeader, 0xAB), {0x06, 0x02, 0xAB, 0x00, 0x02, 0x04, 0x00, 0xAC, 0x03}},
      {"wrong check", Fault::Flip(Step::kCheck, 0x01), {0x06, 0x02, 0xAA, 0x00, 0x02, 0x04, 0x00, 0xAD, 0x03}},
      {"wrong end", Fault::Replace(Step::kEtx, 0x04), {0x06, 0x02, 0xAA, 0x00, 0x02, 0x04, 0x00, 0xAC, 0x04}},
      {"silence in the data", Fault::Silence(Step::kData, 1), {0x06, 0x02, 0xAA, 0x00, 0x02, 0x04}},
      {"chosen status", Fault::ReplyStatus(0x0A), {0x06, 0x02, 0xAA, 0x0A, 0x00, 0xA0, 0x03}},
      {"short reply", Fault::ReplyLength(1), {0x06, 0x02, 0xAA, 0x00, 0x01, 0x04, 0xAF, 0x03}},
      {"long reply", Fault::ReplyLength(3), {0x06, 0x02, 0xAA, 0x00, 0x03, 0x04, 0x00, 0x00, 0xAD, 0x03}},
      {"fault for this command",
       Fault::Flip(Step::kCheck, 0x01).For(cmd::kRequest),
       {0x06, 0x02, 0xAA, 0x00, 0x02, 0x04, 0x00, 0xAD, 0x03}},
      {"fault for another command", Fault::Flip(Step::kCheck, 0x01).For(cmd::kRead), kRequestReply},
  };
  // Each faulty run is followed by a clean one after ClearFaults, so no fault outlives its row.
  for (const auto& row : rows) {
    reader_.SetFault(row.fault);
    EXPECT_EQ(Run(cmd::kRequest, {0}), row.seen) << row.name;
    reader_.ClearFaults();
    EXPECT_EQ(Run(cmd::kRequest, {0}), kRequestReply) << "after " << row.name;
  }
}

TEST_F(Exchange, ReplyLongerThanTheProtocolAllows) {
  reader_.SetFault(Fault::ReplyLength(24));
  const Bytes seen = Run(cmd::kRequest, {0});
  // ACK and STX, header, status and length, 24 data bytes, then check and ETX: 31 bytes. seen[4]
  // is the length byte.
  ASSERT_EQ(seen.size(), 2u + 3 + 24 + 2);
  EXPECT_EQ(seen[4], 24);
  EXPECT_EQ(seen.back(), 0x03);
}

TEST_F(Exchange, FaultsCountTheirExchanges) {
  // Times(2) spoils exactly two exchanges; the third gets the normal reply.
  reader_.SetFault(Fault::NoAck().Times(2));
  EXPECT_EQ(Run(cmd::kRequest, {0}), Bytes{});
  EXPECT_EQ(Run(cmd::kRequest, {0}), Bytes{});
  EXPECT_EQ(Run(cmd::kRequest, {0}), kRequestReply);

  // A command-bound fault waits for its command, then stays until cleared.
  reader_.SetFault(Fault::ReplyStatus(0x40).For(cmd::kRead).Times(0));
  EXPECT_EQ(Run(cmd::kRequest, {0}), kRequestReply);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(host_.Exchange(cmd::kRead, {4})->status, 0x40);
  reader_.ClearFaults();
  // With the fault cleared, the read gets the reader's own status, kNoCard.
  EXPECT_EQ(host_.Exchange(cmd::kRead, {4})->status, ToByte(Status::kNoCard));
}

TEST_F(Exchange, ChosenStatusDoesNotCarryTheCommandOut) {
  // The forced status replaces the command's effect: RF stays on, yet the command still appears in
  // the log.
  reader_.SetFault(Fault::ReplyStatus(0x0A).For(cmd::kCloseRf));
  EXPECT_EQ(host_.Exchange(cmd::kCloseRf)->status, 0x0A);
  EXPECT_TRUE(reader_.RfOn());
  EXPECT_EQ(reader_.Log().size(), 1u) << "the command was received all the same";
}

TEST_F(Exchange, DelayBeforeAStep) {
  reader_.SetFault(Fault::DelayBefore(Step::kReplyStx, 300ms));
  host_.Send({0x02});
  ASSERT_EQ(host_.ReadByte(500ms), 0x06);
  const auto sent = std::chrono::steady_clock::now();
  host_.Send(RawHost::Frame(cmd::kOpenRf, {}));
  ASSERT_EQ(host_.ReadByte(3000ms), 0x02);
  // Timed from sending the frame; 280 ms leaves 20 ms of margin on the 300 ms delay.
  EXPECT_GE(std::chrono::steady_clock::now() - sent, 280ms);
}

TEST_F(Exchange, ClosingTheLineHangsUpTheHost) {
  reader_.SetFault(Fault::CloseLine(Step::kReplyStx));
  host_.Send({0x02});
  ASSERT_EQ(host_.ReadByte(500ms), 0x06);
  host_.Send(RawHost::Frame(cmd::kOpenRf, {}));
  EXPECT_EQ(host_.ReadByte(1000ms), std::nullopt);
  EXPECT_TRUE(host_.HungUp());
  // Polls for up to 200 × 5 ms = 1 s for the reader to stop serving after the line closes.
  for (int i = 0; i < 200 && reader_.Serving(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(reader_.Serving());
}

TEST_F(Exchange, CardChangesAreReportedBeforeTheReply) {
  std::mutex mutex;  // the callback runs on the reader's thread
  std::vector<Block> seen;
  reader_.OnCardChanged([&](const CardImage& image) {
    Block b{};
    // Copies block 4 out of the image, starting at offset 4 * kBlockSize.
    std::copy_n(image.begin() + 4 * kBlockSize, kBlockSize, b.begin());
    std::lock_guard lock(mutex);
    seen.push_back(b);
    // Returning true lets the change stand; the test below returns false and expects kNotStored.
    return true;
  });
  host_.Exchange(cmd::kRequest, {0});
  host_.Exchange(cmd::kSelect, {0x12, 0x34, 0x56, 0x78});
  host_.Exchange(cmd::kDirectAuth, {0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  // Write frame: block number 4, then 16 bytes of 0x77.
  Bytes write(17, 0x77);
  write[0] = 4;
  ASSERT_EQ(host_.Exchange(cmd::kWrite, write)->status, 0);
  // The callback ran on the reader's thread before the reply went out.
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 1u);
  // The block reported to the callback is the one the reader now holds.
  EXPECT_EQ(seen[0], reader_.GetBlock(4));
}

TEST_F(Exchange, SurvivesJunkAndServesTheNextHost) {
  // A fixed seed makes the junk the same on every run.
  std::mt19937 random(20240611);
  for (int chunk = 0; chunk < 40; ++chunk) {
    Bytes junk(50);
    for (std::uint8_t& b : junk) b = static_cast<std::uint8_t>(random());
    junk[0] = 0x02;  // make sure exchanges start
    // Every fourth chunk puts 0xAA where a header would sit, so some junk gets further into a
    // frame.
    if (chunk % 4 == 0) junk[2] = 0xAA;
    host_.Send(junk);
  }
  // Whatever exchange the junk left open times out; then all is as new.
  host_.ReadUntilQuiet(1500ms);
  EXPECT_TRUE(reader_.Serving());
  EXPECT_EQ(Run(cmd::kRequest, {0}), kRequestReply);
}

TEST_F(Exchange, ChangeThatCannotBeKeptIsUndoneAndReported) {
  reader_.OnCardChanged([](const CardImage&) { return false; });
  host_.Exchange(cmd::kRequest, {0});
  host_.Exchange(cmd::kSelect, {0x12, 0x34, 0x56, 0x78});
  host_.Exchange(cmd::kDirectAuth, {0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Bytes write(17, 0x77);
  write[0] = 4;
  EXPECT_EQ(host_.Exchange(cmd::kWrite, write)->status, ToByte(Status::kNotStored));
  // The refused change is rolled back, so the card again equals DemoCard.
  EXPECT_EQ(reader_.Card(), DemoCard());
}

// User plus system CPU time for the whole process, which includes the reader's thread.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST(ReaderIdle, WaitsWithoutSpinningEvenAfterTheHostCloses) {
  VirtualReader reader;
  { RawHost host(reader.SlavePath()); }
  const double before = CpuSeconds();
  std::this_thread::sleep_for(300ms);
  // Less than 0.1 s of CPU over 300 ms of waiting shows the reader is not spinning.
  EXPECT_LT(CpuSeconds() - before, 0.1);
  const auto start = std::chrono::steady_clock::now();
  reader.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_FALSE(reader.Serving());
}

TEST(ReaderPacing, NineSixHundredBaudTakesAboutAMillisecondAByte) {
  ReaderOptions options;
  options.pace = true;
  VirtualReader reader(options);
  RawHost host(reader.SlavePath());
  const auto start = std::chrono::steady_clock::now();
  const auto info = host.Exchange(cmd::kGetInfo);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(info.has_value());
  // 1 + 5 bytes in and 1 + 1 + 18 out: at least 26 byte times.
  EXPECT_GE(took, 25ms);
}

}  // namespace
}  // namespace tavik::sim
