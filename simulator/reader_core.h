// The reader's behaviour without the line: carries out one command on the
// reader and the cards in its field and gives the reply's status and data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "mifare_card.h"
#include "virtual_reader.h"

namespace tavik::sim {

struct Reply {
  Status status = Status::kOk;
  std::vector<std::uint8_t> data;
  bool card_changed = false;  // the reader's card memory was written
};

class ReaderCore {
 public:
  explicit ReaderCore(const CardImage& card, FieldScenario field = FieldScenario::kOneCard);

  Reply Execute(std::uint8_t command, std::span<const std::uint8_t> data);

  MifareCard& Card() { return card_; }
  const MifareCard& Card() const { return card_; }
  void SetField(FieldScenario scenario);
  FieldScenario Field() const { return field_; }

  bool RfOn() const { return rf_on_; }
  LedState Led() const { return led_; }
  int BeepCount() const { return beeps_; }

 private:
  std::vector<MifareCard*> CardsInField();
  MifareCard* SelectedCard();
  Reply Request(std::span<const std::uint8_t> d);
  Reply AntiColl();
  Reply Select(std::span<const std::uint8_t> d);
  Reply Halt();
  Reply Authenticate(KeyType type, int sector, const Key& key);
  Reply LoadKey(std::span<const std::uint8_t> d);
  Reply AuthenticateWithLoadedKey(std::span<const std::uint8_t> d);
  Reply Read(std::span<const std::uint8_t> d);
  Reply Write(std::span<const std::uint8_t> d);
  Reply ValueOperation(std::span<const std::uint8_t> d);
  Reply Buzzer(std::span<const std::uint8_t> d);
  void SetRf(bool on);

  MifareCard card_;
  MifareCard second_card_;
  FieldScenario field_;
  bool rf_on_ = true;
  LedState led_ = LedState::kUnset;
  int beeps_ = 0;
  // Keys handed over with LoadKey, by key type and slot.
  std::array<std::array<std::optional<Key>, kSectorCount>, 2> loaded_keys_{};
};

// What GetInfo answers: 13 bytes.
std::array<std::uint8_t, 13> ReaderInfo();

}  // namespace tavik::sim
