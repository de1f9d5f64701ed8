// One Mifare Classic 1K card: its memory, its states and the checks its
// access conditions make on every authentication, read, write and value operation.
#pragma once

#include <cstdint>
#include <optional>

#include "card_facts.h"
#include "reader_status.h"
#include "virtual_reader.h"

namespace tavik::sim {

enum class ValueOp : std::uint8_t { kIncrement, kDecrement };

class MifareCard {
 public:
  explicit MifareCard(const CardImage& image);

  const CardImage& Image() const { return image_; }
  void SetImage(const CardImage& image);
  Block GetBlock(int block) const;
  void SetBlock(int block, const Block& data);
  Uid GetUid() const;
  void SetUid(const Uid& uid);

  CardState State() const { return state_; }
  std::optional<int> AuthenticatedSector() const;

  // Leaving the field or RF off: the card loses power; it comes back idle.
  void PowerDown();
  // Request: mode 0 (REQA) reaches cards that are not halted, mode 1 (WUPA)
  // also halted ones. A card that answers is ready. A selected card answers
  // too: the reader starts its selection over.
  bool Wake(bool include_halted);
  bool IsSelected() const { return state_ == CardState::kActive || state_ == CardState::kAuthenticated; }
  // Ready card with this serial number: becomes active.
  bool Select(const Uid& uid);
  void Deselect();  // another card was selected: back to idle
  bool Halt();

  Status Authenticate(KeyType key_type, int sector, const Key& key);
  Status Read(int block, Block& out);
  Status Write(int block, const Block& data);
  // Reads `block`, adds or subtracts `amount`, transfers the result to `target`.
  Status Value(ValueOp op, int block, std::int32_t amount, int target);

 private:
  Status Refuse(Status why);  // a refusing card falls back to idle
  Status CheckSector(int block) const;
  std::optional<AccessCodes> Codes(int sector) const;
  std::optional<AccessCodes> UsableCodes() const;
  Status WriteTrailer(int block, const Block& data, std::uint8_t code);

  CardImage image_{};
  CardState state_ = CardState::kIdle;
  int auth_sector_ = -1;
  KeyType auth_key_ = KeyType::A;
};

}  // namespace tavik::sim
