/*
 * Carries out one decoded command for a reader with up to two cards in its field. Execute checks
 * the data length, then hands the bytes to a handler. The handler checks its parameters, the RF
 * field and the selected card before calling into MifareCard. The second card copies the first
 * except for its serial number, so two cards in the field collide in anticollision. The status,
 * the reply data and whether the first card's memory changed go back in a Reply; RF, LED, beeps
 * and loaded keys persist between calls.
 */
#include "reader_core.h"

#include <algorithm>

#include "frame_protocol.h"

namespace tavik::sim {
namespace cmd = tavik::protocol::cmd;

namespace {

// A reply with a status only, no data and no card change; with kOk it is a plain success.
Reply Fail(Status s) { return Reply{s, {}, false}; }

// The second card differs from the reader's card only in its serial number.
CardImage SecondCardFrom(const CardImage& card) {
  // Memory, keys and access bits are copied from the first card at construction; later changes to
  // either card never reach the other.
  CardImage second = card;
  second[0] = 0xC0;
  second[1] = 0xFF;
  second[2] = 0xEE;
  second[3] = 0x02;
  // Byte 4 is the XOR check of the four new serial bytes, as MifareCard::SetUid keeps it.
  second[4] = static_cast<std::uint8_t>(second[0] ^ second[1] ^ second[2] ^ second[3]);
  return second;
}

Key KeyAt(std::span<const std::uint8_t> d) {
  Key k{};
  // Callers pass at least six bytes, which the exact lengths required in Execute guarantee.
  std::copy_n(d.begin(), k.size(), k.begin());
  return k;
}

}  // namespace

std::array<std::uint8_t, 13> ReaderInfo() { return {'T', 'A', 'V', 'I', 'K', '-', 'S', 'I', 'M', ' ', '1', '.', '0'}; }

ReaderCore::ReaderCore(const CardImage& card, FieldScenario field)
    : card_(card), second_card_(SecondCardFrom(card)), field_(field) {}

void ReaderCore::SetField(FieldScenario scenario) {
  // A card that leaves the field loses power; one that enters starts idle.
  field_ = scenario;
  // Both cards power down, including one that stays in the field.
  card_.PowerDown();
  second_card_.PowerDown();
}

std::vector<MifareCard*> ReaderCore::CardsInField() {
  // With RF off no card answers, whatever the field scenario.
  if (!rf_on_) return {};
  switch (field_) {
    case FieldScenario::kNoCard:
      return {};
    case FieldScenario::kOneCard:
      return {&card_};
    case FieldScenario::kTwoCards:
      return {&card_, &second_card_};
  }
  return {};
}

MifareCard* ReaderCore::SelectedCard() {
  for (MifareCard* c : CardsInField()) {
    // The first card in field order that is active or authenticated.
    if (c->IsSelected()) return c;
  }
  return nullptr;
}

void ReaderCore::SetRf(bool on) {
  rf_on_ = on;
  card_.PowerDown();
  second_card_.PowerDown();
}

Reply ReaderCore::Execute(std::uint8_t command, std::span<const std::uint8_t> d) {
  // Data length each command takes.
  const auto need = [&](std::size_t n) { return d.size() == n; };
  switch (command) {
    case cmd::kOpenRf:
      if (!need(0)) return Fail(Status::kBadLength);
      SetRf(true);
      return {};
    case cmd::kCloseRf:
      if (!need(0)) return Fail(Status::kBadLength);
      SetRf(false);
      return {};
    case cmd::kLedOn:
    case cmd::kLedOff:
      if (!need(0)) return Fail(Status::kBadLength);
      led_ = command == cmd::kLedOn ? LedState::kOn : LedState::kOff;
      return {};
    case cmd::kBuzzer:
      return need(4) ? Buzzer(d) : Fail(Status::kBadLength);
    case cmd::kGetInfo: {
      if (!need(0)) return Fail(Status::kBadLength);
      const auto info = ReaderInfo();
      return Reply{Status::kOk, {info.begin(), info.end()}, false};
    }
    case cmd::kRequest:
      return need(1) ? Request(d) : Fail(Status::kBadLength);
    case cmd::kAntiColl:
      return need(1) ? AntiColl() : Fail(Status::kBadLength);
    case cmd::kSelect:
      return need(4) ? Select(d) : Fail(Status::kBadLength);
    case cmd::kHalt:
      return need(0) ? Halt() : Fail(Status::kBadLength);
    case cmd::kDirectAuth:
      if (!need(8)) return Fail(Status::kBadLength);
      // Data: key type (0 A, 1 B), sector, then the 6 key bytes.
      if (d[0] > 1 || d[1] >= kSectorCount) return Fail(Status::kBadParameter);
      return Authenticate(static_cast<KeyType>(d[0]), d[1], KeyAt(d.subspan(2)));
    case cmd::kLoadKey:
      return need(8) ? LoadKey(d) : Fail(Status::kBadLength);
    case cmd::kAuthentication:
      return need(3) ? AuthenticateWithLoadedKey(d) : Fail(Status::kBadLength);
    case cmd::kRead:
      return need(1) ? Read(d) : Fail(Status::kBadLength);
    case cmd::kWrite:
      return need(17) ? Write(d) : Fail(Status::kBadLength);
    case cmd::kValue:
      return need(7) ? ValueOperation(d) : Fail(Status::kBadLength);
    default:
      // Unknown command bytes get kUnknownCommand, whatever their data.
      return Fail(Status::kUnknownCommand);
  }
}

Reply ReaderCore::Buzzer(std::span<const std::uint8_t> d) {
  // Bytes: mode, on time and off time in 10 ms units, number of beeps.
  // Mode 0 beeps; other modes are silent. Nothing is slept.
  if (d[0] == 0) beeps_ += d[3];
  return {};
}

Reply ReaderCore::Request(std::span<const std::uint8_t> d) {
  // Mode 0 is REQA and mode 1 is WUPA, which also wakes halted cards.
  if (d[0] > 1) return Fail(Status::kBadParameter);
  if (!rf_on_) return Fail(Status::kRfOff);
  bool answered = false;
  // Wake is called before the ||, so every card in the field wakes even after another one has
  // answered.
  for (MifareCard* c : CardsInField()) answered = c->Wake(d[0] == 1) || answered;
  if (!answered) return Fail(Status::kNoCard);
  return Reply{Status::kOk, {kAtqa.begin(), kAtqa.end()}, false};
}

Reply ReaderCore::AntiColl() {
  if (!rf_on_) return Fail(Status::kRfOff);
  std::vector<MifareCard*> ready;
  for (MifareCard* c : CardsInField()) {
    if (c->State() == CardState::kReady) ready.push_back(c);
  }
  if (ready.empty()) return Fail(Status::kNoCard);
  // Two ready cards, as in the two-card scenario after a request, collide, and no serial number is
  // returned.
  if (ready.size() > 1) return Fail(Status::kCollision);
  const Uid uid = ready.front()->GetUid();
  return Reply{Status::kOk, {uid.begin(), uid.end()}, false};
}

Reply ReaderCore::Select(std::span<const std::uint8_t> d) {
  if (!rf_on_) return Fail(Status::kRfOff);
  const Uid uid{d[0], d[1], d[2], d[3]};
  bool any_ready = false;
  MifareCard* chosen = nullptr;
  for (MifareCard* c : CardsInField()) {
    any_ready = any_ready || c->State() == CardState::kReady;
    // The first card that accepts the serial number is chosen; once a card is chosen, later cards
    // are not asked.
    if (chosen == nullptr && c->Select(uid)) chosen = c;
  }
  // kWrongSerial when some card was ready but none had this serial number, otherwise kNoCard.
  if (chosen == nullptr) return Fail(any_ready ? Status::kWrongSerial : Status::kNoCard);
  for (MifareCard* c : CardsInField()) {
    // Cards still ready that were not chosen go back to idle, so only a new request wakes them.
    if (c != chosen && c->State() == CardState::kReady) c->Deselect();
  }
  return Reply{Status::kOk, {kSak}, false};
}

Reply ReaderCore::Halt() {
  if (!rf_on_) return Fail(Status::kRfOff);
  MifareCard* c = SelectedCard();
  if (c == nullptr) return Fail(Status::kNoCard);
  // Halt cannot fail here, because SelectedCard returns only a card that is selected.
  c->Halt();
  return {};
}

Reply ReaderCore::Authenticate(KeyType type, int sector, const Key& key) {
  if (!rf_on_) return Fail(Status::kRfOff);
  MifareCard* c = SelectedCard();
  if (c == nullptr) return Fail(Status::kNoCard);
  // Fail carries the card's status, kOk included, with no data.
  return Fail(c->Authenticate(type, sector, key));
}

// LoadKey data: key type (0 A, 1 B), key slot 0..15, then the 6 key bytes.
Reply ReaderCore::LoadKey(std::span<const std::uint8_t> d) {
  // There is one slot per sector for each key type, so the slot number has the same bound as a
  // sector.
  if (d[0] > 1 || d[1] >= kSectorCount) return Fail(Status::kBadParameter);
  // Loading into a slot that already holds a key replaces it.
  loaded_keys_[d[0]][d[1]] = KeyAt(d.subspan(2));
  return {};
}

// Authentication data: key type, key slot, sector.
Reply ReaderCore::AuthenticateWithLoadedKey(std::span<const std::uint8_t> d) {
  if (d[0] > 1 || d[1] >= kSectorCount || d[2] >= kSectorCount) return Fail(Status::kBadParameter);
  const auto& key = loaded_keys_[d[0]][d[1]];
  // A slot that was never loaded answers kNoKeyLoaded; no key is tried.
  if (!key) return Fail(Status::kNoKeyLoaded);
  return Authenticate(static_cast<KeyType>(d[0]), d[2], *key);
}

Reply ReaderCore::Read(std::span<const std::uint8_t> d) {
  // Parameters are checked before the RF state, so a bad block number gives kBadParameter even
  // with RF off.
  if (d[0] >= kBlockCount) return Fail(Status::kBadParameter);
  if (!rf_on_) return Fail(Status::kRfOff);
  MifareCard* c = SelectedCard();
  if (c == nullptr) return Fail(Status::kNoCard);
  Block out{};
  const Status s = c->Read(d[0], out);
  if (s != Status::kOk) return Fail(s);
  return Reply{Status::kOk, {out.begin(), out.end()}, false};
}

Reply ReaderCore::Write(std::span<const std::uint8_t> d) {
  if (d[0] >= kBlockCount) return Fail(Status::kBadParameter);
  if (!rf_on_) return Fail(Status::kRfOff);
  MifareCard* c = SelectedCard();
  if (c == nullptr) return Fail(Status::kNoCard);
  Block data{};
  // After the block number, data bytes 1 to 16 are the new contents of the block.
  std::copy_n(d.begin() + 1, kBlockSize, data.begin());
  const Status s = c->Write(d[0], data);
  // Only a successful write to the first card sets card_changed; writes to the second card go
  // unreported.
  return Reply{s, {}, s == Status::kOk && c == &card_};
}

// Value data: operation code (C1 increment, C0 decrement), block, amount
// (4 bytes, least significant first), block that receives the result.
Reply ReaderCore::ValueOperation(std::span<const std::uint8_t> d) {
  const std::uint8_t op = d[0];
  // Only the range of both block numbers is checked here; sector, block kind and access rights are
  // left to MifareCard::Value.
  if ((op != protocol::kOpIncrement && op != protocol::kOpDecrement) || d[1] >= kBlockCount || d[6] >= kBlockCount) {
    return Fail(Status::kBadParameter);
  }
  if (!rf_on_) return Fail(Status::kRfOff);
  MifareCard* c = SelectedCard();
  if (c == nullptr) return Fail(Status::kNoCard);
  // The bytes are assembled least significant first, then cast to signed: 64 00 00 00 gives 100,
  // and FF FF FF FF gives -1.
  const auto amount =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(d[2]) | static_cast<std::uint32_t>(d[3]) << 8 |
                                static_cast<std::uint32_t>(d[4]) << 16 | static_cast<std::uint32_t>(d[5]) << 24);
  const Status s =
      c->Value(op == protocol::kOpIncrement ? ValueOp::kIncrement : ValueOp::kDecrement, d[1], amount, d[6]);
  return Reply{s, {}, s == Status::kOk && c == &card_};
}

}  // namespace tavik::sim
