// The reader's commands and the card's states, as sequences of commands
// with the status each must give and the state the card ends in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_protocol.h"
#include "reader_core.h"

namespace tavik::sim {
namespace {

namespace cmd = tavik::protocol::cmd;
using Bytes = std::vector<std::uint8_t>;

// All calls go through Execute, the core's one entry point, with no line or framing involved.
Reply Exec(ReaderCore& reader, std::uint8_t command, const Bytes& data) { return reader.Execute(command, data); }

// One command, its data, and the status its reply must carry.
struct Call {
  std::uint8_t command;
  Bytes data;
  Status status;
};

const Bytes kUid = {0x12, 0x34, 0x56, 0x78};  // the demo card
// A serial that matches no card in the field.
const Bytes kOtherUid = {0xC0, 0xFF, 0xEE, 0x02};
const Bytes kFF = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

Call Req(std::uint8_t mode, Status s = Status::kOk) { return {cmd::kRequest, {mode}, s}; }
Call Anti(Status s = Status::kOk) { return {cmd::kAntiColl, {0x00}, s}; }
Call Sel(const Bytes& uid, Status s = Status::kOk) { return {cmd::kSelect, uid, s}; }
// The data is key type 0, the sector, then six key bytes. `wrong` is XORed into the first key
// byte, so Auth(1, 0x01) sends FE FF FF FF FF FF.
Call Auth(std::uint8_t sector, std::uint8_t wrong = 0, Status s = Status::kOk) {
  Bytes d = {0x00, sector};
  d.insert(d.end(), kFF.begin(), kFF.end());
  d[2] = static_cast<std::uint8_t>(d[2] ^ wrong);
  return {cmd::kDirectAuth, d, s};
}
Call Rd(std::uint8_t block, Status s = Status::kOk) { return {cmd::kRead, {block}, s}; }
Call Halt(Status s = Status::kOk) { return {cmd::kHalt, {}, s}; }
Call RfOff() { return {cmd::kCloseRf, {}, Status::kOk}; }
Call RfOn() { return {cmd::kOpenRf, {}, Status::kOk}; }

// Request, anticollision and select of the demo serial together leave the card active.
std::vector<Call> Selected() { return {Req(0), Anti(), Sel(kUid)}; }
std::vector<Call> operator+(std::vector<Call> a, const std::vector<Call>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Scenario {
  const char* name;
  FieldScenario field;
  std::vector<Call> calls;
  CardState end;
};

TEST(ReaderStates, Scenarios) {
  const Scenario scenarios[] = {
      {"request wakes an idle card", FieldScenario::kOneCard, {Req(0)}, CardState::kReady},
      {"selection makes it active", FieldScenario::kOneCard, Selected(), CardState::kActive},
      {"authentication", FieldScenario::kOneCard, Selected() + std::vector{Auth(1), Rd(4)}, CardState::kAuthenticated},
      {"a request restarts a selected card", FieldScenario::kOneCard, Selected() + std::vector{Auth(1), Req(0)},
       CardState::kReady},
      {"anticollision before any request", FieldScenario::kOneCard, {Anti(Status::kNoCard)}, CardState::kIdle},
      {"select with a wrong serial",
       FieldScenario::kOneCard,
       {Req(0), Anti(), Sel(kOtherUid, Status::kWrongSerial)},
       CardState::kReady},
      {"authenticate before select", FieldScenario::kOneCard, {Req(0), Auth(1, 0, Status::kNoCard)}, CardState::kReady},
      {"read before authentication drops to idle", FieldScenario::kOneCard,
       Selected() + std::vector{Rd(4, Status::kNotAuthenticated), Rd(4, Status::kNoCard)}, CardState::kIdle},
      {"read in another sector drops to idle", FieldScenario::kOneCard,
       Selected() + std::vector{Auth(1), Rd(8, Status::kNotAuthenticated)}, CardState::kIdle},
      {"failed authentication drops to idle", FieldScenario::kOneCard,
       Selected() + std::vector{Auth(1, 0x01, Status::kAuthFailed), Rd(4, Status::kNoCard), Anti(Status::kNoCard)},
       CardState::kIdle},
      {"halt", FieldScenario::kOneCard, Selected() + std::vector{Halt()}, CardState::kHalted},
      {"a halted card ignores request mode 0", FieldScenario::kOneCard,
       Selected() + std::vector{Halt(), Req(0, Status::kNoCard), Anti(Status::kNoCard)}, CardState::kHalted},
      {"request mode 1 wakes a halted card", FieldScenario::kOneCard,
       Selected() + std::vector{Halt(), Req(1), Anti(), Sel(kUid)}, CardState::kActive},
      {"halt with nothing selected", FieldScenario::kOneCard, {Req(0), Halt(Status::kNoCard)}, CardState::kReady},
      {"RF off powers the card down", FieldScenario::kOneCard,
       Selected() +
           std::vector{Auth(1), RfOff(), Req(0, Status::kRfOff), Rd(4, Status::kRfOff), RfOn(), Rd(4, Status::kNoCard)},
       CardState::kIdle},
      {"RF off and on wakes a halted card to idle", FieldScenario::kOneCard,
       Selected() + std::vector{Halt(), RfOff(), RfOn(), Req(0)}, CardState::kReady},
      {"empty field",
       FieldScenario::kNoCard,
       {Req(0, Status::kNoCard), Req(1, Status::kNoCard), Anti(Status::kNoCard)},
       CardState::kIdle},
      {"two cards collide", FieldScenario::kTwoCards, {Req(0), Anti(Status::kCollision)}, CardState::kReady},
      {"two cards: one can still be selected by serial",
       FieldScenario::kTwoCards,
       {Req(0), Anti(Status::kCollision), Sel(kUid), Auth(1), Rd(4)},
       CardState::kAuthenticated},
  };
  // Each scenario starts from a new reader with the demo card and its own field, so no state
  // carries over. Every call's status is checked in order, then the state the card ends in.
  for (const Scenario& s : scenarios) {
    ReaderCore reader(DemoCard(), s.field);
    int step = 0;
    for (const Call& c : s.calls) {
      EXPECT_EQ(Exec(reader, c.command, c.data).status, c.status) << s.name << ", step " << step;
      ++step;
    }
    EXPECT_EQ(reader.Card().State(), s.end) << s.name;
  }
}

TEST(ReaderStates, CardTakenAwayAndPutBack) {
  ReaderCore reader(DemoCard());
  // Statuses are not checked here; this only brings the card to authenticated on sector 1.
  for (const Call& c : Selected() + std::vector{Auth(1)}) Exec(reader, c.command, c.data);
  reader.SetField(FieldScenario::kNoCard);
  EXPECT_EQ(Exec(reader, cmd::kRead, {4}).status, Status::kNoCard);
  EXPECT_EQ(Exec(reader, cmd::kRequest, {0}).status, Status::kNoCard);
  reader.SetField(FieldScenario::kOneCard);
  // Taken away, the card loses its selection, and after it returns it must be selected and
  // authenticated from scratch.
  EXPECT_EQ(Exec(reader, cmd::kRead, {4}).status, Status::kNoCard) << "back in the field, idle";
  for (const Call& c : Selected() + std::vector{Auth(1), Rd(4)}) {
    EXPECT_EQ(Exec(reader, c.command, c.data).status, c.status);
  }
}

TEST(ReaderReplies, SelectionRepliesCarryTheCardAnswers) {
  ReaderCore reader(DemoCard());
  // The card answers arrive unpadded here (two bytes, four bytes, one byte), while the library
  // pads them to four.
  EXPECT_EQ(Exec(reader, cmd::kRequest, {0}).data, (Bytes{0x04, 0x00}));
  EXPECT_EQ(Exec(reader, cmd::kAntiColl, {0}).data, kUid);
  EXPECT_EQ(Exec(reader, cmd::kSelect, kUid).data, (Bytes{0x08}));
}

TEST(ReaderReplies, ReaderControl) {
  ReaderCore reader(DemoCard());
  const Reply info = Exec(reader, cmd::kGetInfo, {});
  EXPECT_EQ(info.status, Status::kOk);
  EXPECT_EQ(info.data.size(), 13u);

  // The LED has no state at all until a command sets one.
  EXPECT_EQ(reader.Led(), LedState::kUnset);
  Exec(reader, cmd::kLedOff, {});
  EXPECT_EQ(reader.Led(), LedState::kOff);
  Exec(reader, cmd::kLedOn, {});
  EXPECT_EQ(reader.Led(), LedState::kOn);

  EXPECT_EQ(Exec(reader, cmd::kBuzzer, {0, 1, 1, 1}).status, Status::kOk);
  EXPECT_EQ(reader.BeepCount(), 1);
  // The last buzzer byte is a beep count: 1 and then 3 give 4 beeps in all.
  Exec(reader, cmd::kBuzzer, {0, 1, 1, 3});
  EXPECT_EQ(reader.BeepCount(), 4);

  // RF starts on, so commands can reach the card without an OpenRf.
  EXPECT_TRUE(reader.RfOn());
  Exec(reader, cmd::kCloseRf, {});
  EXPECT_FALSE(reader.RfOn());
  Exec(reader, cmd::kOpenRf, {});
  EXPECT_TRUE(reader.RfOn());
}

// Each row runs on a fresh reader. Write wants 17 bytes, the block and 16 data bytes, so 16 is a
// length error while 17 with block 255 is a parameter error. Valid blocks run 0 to 63, request
// modes 0 and 1, key types 0 and 1, and sectors 0 to 15.
TEST(ReaderReplies, MalformedCommandsAreRefusedWithTheirOwnStatus) {
  const struct {
    std::uint8_t command;
    Bytes data;
    Status status;
  } rows[] = {
      {0x00, {}, Status::kUnknownCommand},
      {0x44, {}, Status::kUnknownCommand},
      {cmd::kRead, {}, Status::kBadLength},
      {cmd::kRead, {4, 0}, Status::kBadLength},
      {cmd::kGetInfo, {1}, Status::kBadLength},
      {cmd::kWrite, Bytes(16, 0), Status::kBadLength},
      {cmd::kRead, {64}, Status::kBadParameter},
      {cmd::kWrite, Bytes(17, 0xFF), Status::kBadParameter},  // block 255
      {cmd::kRequest, {2}, Status::kBadParameter},
      {cmd::kDirectAuth, {2, 1, 0, 0, 0, 0, 0, 0}, Status::kBadParameter},
      {cmd::kDirectAuth, {0, 16, 0, 0, 0, 0, 0, 0}, Status::kBadParameter},
      {cmd::kValue, {0xC2, 6, 1, 0, 0, 0, 6}, Status::kBadParameter},
      {cmd::kAuthentication, {0, 1, 1}, Status::kNoKeyLoaded},
  };
  for (const auto& row : rows) {
    ReaderCore reader(DemoCard());
    const Reply r = Exec(reader, row.command, row.data);
    EXPECT_EQ(r.status, row.status) << std::hex << int{row.command} << " with " << row.data.size() << " bytes";
    // No refusal carries data.
    EXPECT_TRUE(r.data.empty());
  }
}

TEST(ReaderReplies, LoadedKeyAuthenticates) {
  ReaderCore reader(DemoCard());
  // The data is key type 0, slot 3, then the key.
  Bytes load = {0x00, 0x03};
  load.insert(load.end(), kFF.begin(), kFF.end());
  ASSERT_EQ(Exec(reader, cmd::kLoadKey, load).status, Status::kOk);
  for (const Call& c : Selected()) Exec(reader, c.command, c.data);
  EXPECT_EQ(Exec(reader, cmd::kAuthentication, {0x00, 0x03, 0x01}).status, Status::kOk) << "slot 3, sector 1";
  EXPECT_EQ(Exec(reader, cmd::kRead, {4}).status, Status::kOk);
}

TEST(ReaderReplies, OnlyChangesOfTheReadersCardAreReported) {
  ReaderCore reader(DemoCard());
  for (const Call& c : Selected() + std::vector{Auth(1)}) Exec(reader, c.command, c.data);
  Bytes write = {4};
  write.resize(17, 0x42);
  // card_changed is set only when the stored card really changed.
  EXPECT_TRUE(Exec(reader, cmd::kWrite, write).card_changed);
  EXPECT_FALSE(Exec(reader, cmd::kRead, {4}).card_changed);
  // Increment of block 6 by 1 succeeds, which changes the card.
  EXPECT_TRUE(Exec(reader, cmd::kValue, {0xC1, 6, 1, 0, 0, 0, 6}).card_changed);
  // Block 4 holds text rather than a value, so the increment is refused and nothing changes.
  EXPECT_FALSE(Exec(reader, cmd::kValue, {0xC1, 4, 1, 0, 0, 0, 4}).card_changed) << "refused";
}

}  // namespace
}  // namespace tavik::sim
