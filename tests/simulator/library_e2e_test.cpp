// The whole card through the real reader library, over the pseudo-terminal.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "TavikMifare32.h"
#include "select_card.h"
#include "frame_protocol.h"
#include "value_block.h"
#include "virtual_reader.h"

namespace tavik::sim {
namespace {

using namespace std::chrono_literals;
namespace cmd = tavik::protocol::cmd;
using Bytes = std::vector<std::uint8_t>;

// Library results are compared as plain ints. 0 means success in every call below.
constexpr int kFailed = 1;       // the library's link failure
constexpr int kWrongLength = 5;  // the library's reply-of-the-wrong-length code
const std::uint8_t kFF[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Reader refusals reach the tests as the library's int result. The tests expect that result to
// equal the status byte of the reply.
int Code(Status s) { return ToByte(s); }

// Each test gets its own VirtualReader, with the library's port 0 opened to its pseudo-terminal.
class ThroughLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library looks up port 0's device through TAVIK_COM1, so this must be set before
    // OpenComPort(0).
    setenv("TAVIK_COM1", reader_.SlavePath().c_str(), 1);
    ASSERT_EQ(OpenComPort(0), 0);
    // Opening sends commands of its own (kOpenRf, as the first test shows). Clearing the log
    // afterwards leaves only the test's own commands.
    reader_.ClearLog();
  }
  void TearDown() override { CloseComPort(); }

  void SelectCard() { SelectCardThroughLibrary(); }
  // A failed ASSERT here returns from this helper only, so the test itself carries on after a
  // failed open.
  void Open(int sector, const std::uint8_t* key = kFF, int key_type = 0) {
    SelectCard();
    ASSERT_EQ(TavikMifare_DirectAuthentication(key_type, sector, key), 0);
  }
  Block ReadBlock(int block) {
    Block b{};
    // EXPECT rather than ASSERT: a failed read still returns the zeroed block, and the test goes
    // on to report the mismatch.
    EXPECT_EQ(TavikMifare_Read(block, b.data()), 0) << "block " << block;
    return b;
  }

  VirtualReader reader_;
};

TEST_F(ThroughLibrary, FindsTheReaderAndTheCard) {
  // Reopening with the log cleared captures the commands the open sends, ahead of the test's own.
  CloseComPort();
  reader_.ClearLog();
  ASSERT_EQ(OpenComPort(0), 0);
  unsigned char info[13];
  ASSERT_EQ(GetInfo(info), 0);
  // Compares exactly the 13 characters of the name, with no terminator.
  EXPECT_EQ(std::memcmp(info, "TAVIK-SIM 1.0", 13), 0);
  unsigned char type[4], serial[4], size[4];
  ASSERT_EQ(TavikMifare_Request(0, type), 0);
  EXPECT_EQ(Bytes(type, type + 4), (Bytes{0x04, 0x00, 0x00, 0x00}));
  ASSERT_EQ(TavikMifare_AntiColl(serial), 0);
  EXPECT_EQ(Bytes(serial, serial + 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
  // The serial is passed as the integer 0x78563412, and the log shows it sent as 12 34 56 78,
  // lowest byte first. The one- and two-byte card answers come back zero-padded to four bytes.
  ASSERT_EQ(TavikMifare_Select(0x78563412u, size), 0);
  EXPECT_EQ(Bytes(size, size + 4), (Bytes{0x08, 0x00, 0x00, 0x00}));
  EXPECT_EQ(reader_.Log(), (std::vector<LoggedCommand>{{cmd::kOpenRf, {}},
                                                       {cmd::kGetInfo, {}},
                                                       {cmd::kRequest, {0x00}},
                                                       {cmd::kAntiColl, {0x00}},
                                                       {cmd::kSelect, {0x12, 0x34, 0x56, 0x78}}}));
}

TEST_F(ThroughLibrary, ReadsASector) {
  Open(1);
  const CardImage demo = DemoCard();
  // Sector 1 holds blocks 4 to 7. Each block sits at block * 16 in the card image, so block 5
  // starts at byte 80.
  for (int block = 4; block < 7; ++block) {
    EXPECT_EQ(0, std::memcmp(ReadBlock(block).data(), demo.data() + block * 16, 16)) << block;
  }
  // Key A reads as zeros; the transport access bytes and key B read back.
  const Block trailer = ReadBlock(7);
  const Block expected = {0, 0, 0, 0, 0, 0, 0xFF, 0x07, 0x80, 0x69, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(trailer, expected);
}

TEST_F(ThroughLibrary, WritesAndReadsBackABlock) {
  Open(2);
  // Holds bytes that mean something on the line (02, 03, 06, 0A, 0D) to show they pass through the
  // data as plain data.
  const Block data = {0x02, 0x03, 0x06, 0xAA, 0x11, 0x13, 0x0A, 0x0D, 0, 1, 2, 3, 0xFE, 0xFF, 0x80, 0x7F};
  ASSERT_EQ(TavikMifare_Write(9, data.data()), 0);
  EXPECT_EQ(ReadBlock(9), data);
  // Checks the reader's stored card as well as the library's read, so a change that only looks
  // right from the library side fails.
  EXPECT_EQ(reader_.GetBlock(9), data);
}

TEST_F(ThroughLibrary, ValueBlockLifecycle) {
  Open(2);
  const Block init = EncodeValueBlock(0, 8);
  ASSERT_EQ(TavikMifare_Write(8, init.data()), 0);
  ASSERT_EQ(TavikMifare_Increment(8, 100), 0);
  EXPECT_EQ(ReadBlock(8), EncodeValueBlock(100, 8));
  ASSERT_EQ(TavikMifare_Decrment(8, 30), 0);
  EXPECT_EQ(ReadBlock(8), EncodeValueBlock(70, 8));
  // Increment by -71 takes 70 to -1. The log shows the amount sent as little-endian two's
  // complement: -71 is 0xFFFFFFB9, sent as B9 FF FF FF, with the block number on both sides of it.
  ASSERT_EQ(TavikMifare_Increment(8, -71), 0);
  EXPECT_EQ(ReadBlock(8), EncodeValueBlock(-1, 8));
  EXPECT_EQ(reader_.Log().back(), (LoggedCommand{cmd::kRead, {8}}));
  const auto& log = reader_.Log();
  EXPECT_EQ(log[log.size() - 2], (LoggedCommand{cmd::kValue, {0xC1, 8, 0xB9, 0xFF, 0xFF, 0xFF, 8}}));

  // Overflow is refused and leaves the value; a text block is no value block.
  ASSERT_EQ(TavikMifare_Write(8, EncodeValueBlock(INT32_MAX, 8).data()), 0);
  EXPECT_EQ(TavikMifare_Increment(8, 1), Code(Status::kValueOverflow));
  EXPECT_EQ(reader_.GetBlock(8), EncodeValueBlock(INT32_MAX, 8));
  // The card is selected and authenticated again, since the state tests show a refusal leaving the
  // card idle.
  Open(2);
  EXPECT_EQ(TavikMifare_Decrment(9, 1), Code(Status::kNotValueBlock));
}

TEST_F(ThroughLibrary, ChangedKeysTakeOverTheSector) {
  const std::uint8_t key_a[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  const std::uint8_t key_b[6] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
  Open(3);
  // Sector 3's trailer is block 3 * 4 + 3 = 15. Key A sits in bytes 0 to 5 and key B in bytes 10
  // to 15.
  ASSERT_EQ(TavikMifare_SetKey(3, key_a, key_b), 0);
  const Block trailer = reader_.GetBlock(15);
  EXPECT_EQ(0, std::memcmp(trailer.data(), key_a, 6));
  EXPECT_EQ(0, std::memcmp(trailer.data() + 10, key_b, 6));

  SelectCard();
  // The old all-FF key no longer opens the sector once it has been replaced.
  EXPECT_EQ(TavikMifare_DirectAuthentication(0, 3, kFF), Code(Status::kAuthFailed));
  Open(3, key_a);
  const Block read = ReadBlock(15);
  EXPECT_EQ(Bytes(read.begin(), read.begin() + 6), Bytes(6, 0)) << "key A never reads back";
  EXPECT_EQ(0, std::memcmp(read.data() + 10, key_b, 6)) << "transport access bits let key A read key B";
  // Other sectors keep their keys.
  Open(4);
}

TEST_F(ThroughLibrary, Refusals) {
  const std::uint8_t wrong[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
  unsigned char out[16];
  // The 0xEE fill shows whether the library wrote into the buffer on a failed call.
  std::memset(out, 0xEE, sizeof out);

  SelectCard();
  EXPECT_EQ(TavikMifare_DirectAuthentication(0, 1, wrong), Code(Status::kAuthFailed));
  // The card fell back to idle: nothing selected any more. The refusal
  // carries no data, so the library reports the length first.
  EXPECT_EQ(TavikMifare_Read(4, out), kWrongLength);
  EXPECT_EQ(out[0], 0xEE);

  Open(0);
  // Block 0 is refused even in an authenticated sector.
  EXPECT_EQ(TavikMifare_Write(0, out), Code(Status::kAccessDenied)) << "block 0";
  Open(1);
  // Block 8 lies in sector 2, outside the sector 1 authentication.
  EXPECT_EQ(TavikMifare_Write(8, out), Code(Status::kNotAuthenticated)) << "other sector";

  Open(1);
  EXPECT_EQ(TavikMifare_Halt(), 0);
  unsigned char type[4];
  EXPECT_EQ(TavikMifare_Request(0, type), kWrongLength) << "a halted card stays silent";
  EXPECT_EQ(reader_.State(), CardState::kHalted);
  EXPECT_EQ(TavikMifare_Request(1, type), 0) << "until woken";

  ASSERT_EQ(CloseRf(), 0);
  EXPECT_FALSE(reader_.RfOn());
  EXPECT_EQ(TavikMifare_Request(0, type), kWrongLength);
  // Unlike Request, authentication hands back the reader's own status while RF is off.
  EXPECT_EQ(TavikMifare_DirectAuthentication(0, 1, kFF), Code(Status::kRfOff));
  ASSERT_EQ(OpenRf(), 0);
  Open(1);

  reader_.SetField(FieldScenario::kTwoCards);
  unsigned char serial[4];
  ASSERT_EQ(TavikMifare_Request(0, type), 0);
  // The collision comes back as a reply without data, so the library reports the wrong length. The
  // log confirms that the anticollision did reach the reader.
  EXPECT_EQ(TavikMifare_AntiColl(serial), kWrongLength);
  EXPECT_EQ(reader_.Log().back().command, cmd::kAntiColl);

  reader_.RemoveCard();
  EXPECT_EQ(TavikMifare_Request(0, type), kWrongLength);
  reader_.PutBackCard();
  // After the card comes back, a full selection and authentication work again.
  Open(1);
}

TEST_F(ThroughLibrary, ReaderControl) {
  EXPECT_EQ(ControlLed(0), 0);
  EXPECT_EQ(reader_.Led(), LedState::kOff);
  // 256 turns the LED on although its low byte is 0, so the library does not go by the low byte
  // alone.
  EXPECT_EQ(ControlLed(256), 0);
  EXPECT_EQ(reader_.Led(), LedState::kOn);
  EXPECT_EQ(BUZZER(0, 1, 1, 1), 0);
  EXPECT_EQ(reader_.BeepCount(), 1);
  const std::uint8_t key[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(TavikMifare_LoadKey(1, 5, key), 0);
  SelectCard();
  // The first argument picks the key type: 1 loaded key B's slot 5, so key A's slot 5 is still
  // empty. The arguments are key type, slot and sector.
  EXPECT_EQ(TavikMifare_Authentication(0, 5, 1), Code(Status::kNoKeyLoaded)) << "slot 5 of key A is empty";
  EXPECT_EQ(TavikMifare_LoadKey(0, 5, key), 0);
  // The card is selected again because the failed authentication left it idle.
  SelectCard();
  EXPECT_EQ(TavikMifare_Authentication(0, 5, 1), 0);
  // Block 4 of the demo card begins with "Tavik demo card ".
  EXPECT_EQ(ReadBlock(4)[0], 'T');
}

// How the library copes with each fault of the reader.
TEST_F(ThroughLibrary, FaultsSeenByTheLibrary) {
  // Each row sets one fault, runs GetInfo, and names the result the library must give. A 700 ms
  // delay still succeeds, while the next test shows 1500 ms failing after at least 900 ms. A reply
  // length above 23 is a link failure, whereas 12 (GetInfo wants 13) or an empty refusal shows up
  // as the wrong length.
  const struct {
    const char* name;
    Fault fault;
    int result;
  } rows[] = {
      {"no ACK", Fault::NoAck(), kFailed},
      {"wrong ACK", Fault::WrongAck(), kFailed},
      {"reply STX after 700 ms", Fault::DelayBefore(Step::kReplyStx, 700ms), 0},
      {"wrong header", Fault::Replace(Step::kHeader, 0xAB), kFailed},
      {"check off by one bit", Fault::Flip(Step::kCheck, 0x01), kFailed},
      {"end byte 04", Fault::Replace(Step::kEtx, 0x04), kFailed},
      {"silence in the data", Fault::Silence(Step::kData, 5), kFailed},
      {"length 24", Fault::ReplyLength(24), kFailed},
      {"length 12", Fault::ReplyLength(12), kWrongLength},
      {"status 0x0A, no data", Fault::ReplyStatus(0x0A), kWrongLength},
  };
  for (const auto& row : rows) {
    reader_.SetFault(row.fault);
    unsigned char info[13];
    std::memset(info, 0xEE, sizeof info);
    EXPECT_EQ(GetInfo(info), row.result) << row.name;
    if (row.result != 0) {
      EXPECT_EQ(info[0], 0xEE) << row.name << ": out buffer untouched";
    }
    // The second GetInfo after clearing proves that the faulty exchange left nothing behind that
    // spoils the next one.
    reader_.ClearFaults();
    EXPECT_EQ(GetInfo(info), 0) << "the exchange after " << row.name;
  }
  // For() limits the fault to one command. OpenRf carries no reply data, so the status 0x0A comes
  // back to the caller as it is.
  reader_.SetFault(Fault::ReplyStatus(0x0A).For(cmd::kOpenRf));
  EXPECT_EQ(OpenRf(), 0x0A);
  reader_.SetFault(Fault::ReplyLength(23).For(cmd::kOpenRf));
  EXPECT_EQ(OpenRf(), 0) << "23 data bytes are the most a reply may carry";
}

TEST_F(ThroughLibrary, ReplyTooLateFailsAndTheNextExchangeStartsClean) {
  reader_.SetFault(Fault::DelayBefore(Step::kReplyStx, 1500ms));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OpenRf(), kFailed);
  // The library must wait at least 900 ms before giving up on a reply.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
  // The reply still arrives about 500 ms after the failure. Sleeping past it means the next
  // exchange must cope with those stray bytes on the line.
  std::this_thread::sleep_for(1000ms);  // let the late reply go by
  unsigned char info[13];
  EXPECT_EQ(GetInfo(info), 0);
}

TEST_F(ThroughLibrary, ClosedLineFailsEveryCommand) {
  reader_.SetFault(Fault::CloseLine(Step::kReplyStx));
  EXPECT_EQ(OpenRf(), kFailed);
  // The second call fails too: once the line is closed, it stays closed.
  EXPECT_EQ(OpenRf(), kFailed);
}

}  // namespace
}  // namespace tavik::sim
