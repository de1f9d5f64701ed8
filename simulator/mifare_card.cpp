/*
 * Keeps one card's 1024-byte memory image and its state (idle, ready, active, authenticated,
 * halted), and applies each command to them. Wake, Select, Authenticate and Halt move the state.
 * Read, Write and Value first pass CheckSector, which needs an authentication of the block's own
 * sector. The access codes in that sector's trailer then decide whether the key used may do the
 * operation. Every refusal after selection goes through Refuse, which powers the card down to
 * idle, so the host must request and select again.
 */
#include "mifare_card.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "card_facts.h"

namespace tavik::sim {

MifareCard::MifareCard(const CardImage& image) : image_(image) {}

void MifareCard::SetImage(const CardImage& image) {
  image_ = image;
  // A new image may hold other keys and another serial number, so any earlier selection or
  // authentication is dropped.
  PowerDown();
}

Block MifareCard::GetBlock(int block) const {
  Block b{};
  // Blocks lie in order, kBlockSize bytes each, so block 6 of a 1K card starts at byte 96.
  std::memcpy(b.data(), image_.data() + block * kBlockSize, kBlockSize);
  return b;
}

void MifareCard::SetBlock(int block, const Block& data) {
  std::memcpy(image_.data() + block * kBlockSize, data.data(), kBlockSize);
}

// The serial number is the first four bytes of block 0.
Uid MifareCard::GetUid() const { return {image_[0], image_[1], image_[2], image_[3]}; }

void MifareCard::SetUid(const Uid& uid) {
  std::copy(uid.begin(), uid.end(), image_.begin());
  // Byte 4 holds the check byte, the XOR of the four serial bytes: 12 34 56 78 gives
  // 0x12^0x34^0x56^0x78 = 0x08.
  image_[4] = static_cast<std::uint8_t>(uid[0] ^ uid[1] ^ uid[2] ^ uid[3]);
}

std::optional<int> MifareCard::AuthenticatedSector() const {
  // The sector is reported only while the authentication holds; a refusal, halt, wake or
  // power-down clears it.
  if (state_ != CardState::kAuthenticated) return std::nullopt;
  return auth_sector_;
}

void MifareCard::PowerDown() {
  state_ = CardState::kIdle;
  auth_sector_ = -1;
}

bool MifareCard::Wake(bool include_halted) {
  // A halted card stays silent to REQA. Any other state, selected ones included, comes back ready
  // and loses its authentication.
  if (state_ == CardState::kHalted && !include_halted) return false;
  state_ = CardState::kReady;
  auth_sector_ = -1;
  return true;
}

bool MifareCard::Select(const Uid& uid) {
  // Only a ready card with exactly this serial number is taken; an active card must first be woken
  // again.
  if (state_ != CardState::kReady || uid != GetUid()) return false;
  state_ = CardState::kActive;
  return true;
}

void MifareCard::Deselect() { PowerDown(); }

bool MifareCard::Halt() {
  // Only an active or authenticated card can be halted; after that, only WUPA wakes it.
  if (!IsSelected()) return false;
  state_ = CardState::kHalted;
  auth_sector_ = -1;
  return true;
}

Status MifareCard::Refuse(Status why) {
  PowerDown();
  return why;
}

std::optional<AccessCodes> MifareCard::Codes(int sector) const {
  // The access bits sit at kTrailerAccess within the sector's trailer block. DecodeAccessBits
  // gives none when they are broken, and UsableCodes turns that into a refusal.
  return DecodeAccessBits(image_.data() + TrailerOf(sector) * kBlockSize + kTrailerAccess);
}

Status MifareCard::Authenticate(KeyType key_type, int sector, const Key& key) {
  if (!IsSelected()) return Status::kNoCard;
  const std::uint8_t* trailer = image_.data() + TrailerOf(sector) * kBlockSize;
  const std::uint8_t* stored = trailer + (key_type == KeyType::A ? kTrailerKeyA : kTrailerKeyB);
  // A wrong key refuses and drops the card to idle, so an earlier authentication of another sector
  // is lost as well.
  if (std::memcmp(stored, key.data(), key.size()) != 0) return Refuse(Status::kAuthFailed);
  state_ = CardState::kAuthenticated;
  auth_sector_ = sector;
  auth_key_ = key_type;
  return Status::kOk;
}

Status MifareCard::CheckSector(int block) const {
  if (state_ != CardState::kAuthenticated || SectorOf(block) != auth_sector_) {
    // Without a selected card the answer is kNoCard, which callers pass on without Refuse. A
    // selected card lacking this sector's authentication gets kNotAuthenticated.
    return IsSelected() ? Status::kNotAuthenticated : Status::kNoCard;
  }
  return Status::kOk;
}

// The access codes of the authenticated sector, or none when nothing may be
// touched: broken access bits, or a key B that is readable and so no key.
std::optional<AccessCodes> MifareCard::UsableCodes() const {
  const auto codes = Codes(auth_sector_);
  // Index 3 is the trailer's own code, which tells whether key B can be read.
  if (!codes || (auth_key_ == KeyType::B && KeyBReadable((*codes)[3]))) return std::nullopt;
  return codes;
}

Status MifareCard::Read(int block, Block& out) {
  // kNoCard is returned as it is: the card is not selected, so its ready or halted state is kept.
  // Any other failure refuses.
  if (const Status s = CheckSector(block); s != Status::kOk) return s == Status::kNoCard ? s : Refuse(s);
  const auto codes = UsableCodes();
  if (!codes) return Refuse(Status::kAccessDenied);
  // Each block of a sector has its own code: in a sector of four blocks, block 6 takes code 2.
  const std::uint8_t code = (*codes)[block % kBlocksPerSector];
  Block b = GetBlock(block);
  if (!IsTrailer(block)) {
    if (!DataBlockAllows(code, DataOp::kRead, auth_key_)) return Refuse(Status::kAccessDenied);
    out = b;
    return Status::kOk;
  }
  // Key A never reads back; the other parts read as zeros where not readable.
  std::fill_n(b.begin() + kTrailerKeyA, 6, std::uint8_t{0});
  // Access bits and key B are each checked on their own against the trailer's code and the key
  // used.
  if (!TrailerAllowsRead(code, TrailerPart::kAccessBits, auth_key_)) {
    std::fill_n(b.begin() + kTrailerAccess, 4, std::uint8_t{0});
  }
  if (!TrailerAllowsRead(code, TrailerPart::kKeyB, auth_key_)) {
    std::fill_n(b.begin() + kTrailerKeyB, 6, std::uint8_t{0});
  }
  out = b;
  return Status::kOk;
}

Status MifareCard::Write(int block, const Block& data) {
  if (const Status s = CheckSector(block); s != Status::kOk) return s == Status::kNoCard ? s : Refuse(s);
  if (block == 0) return Refuse(Status::kAccessDenied);  // the manufacturer block is read-only
  const auto codes = UsableCodes();
  if (!codes) return Refuse(Status::kAccessDenied);
  const std::uint8_t code = (*codes)[block % kBlocksPerSector];
  // Trailers go to WriteTrailer, which compares the new bytes with the stored ones instead of
  // asking DataBlockAllows.
  if (IsTrailer(block)) return WriteTrailer(block, data, code);
  if (!DataBlockAllows(code, DataOp::kWrite, auth_key_)) return Refuse(Status::kAccessDenied);
  SetBlock(block, data);
  return Status::kOk;
}

// A trailer write must be allowed for every part it changes. Parts it leaves
// as they are need no right, so a write that keeps a locked part still goes
// through; a write that would change a locked part is refused whole rather
// than carried out in part.
Status MifareCard::WriteTrailer(int block, const Block& data, std::uint8_t code) {
  const Block old = GetBlock(block);
  const auto changes = [&](int at, int len) {
    // True when the new bytes in [at, at+len) differ from the stored ones; equal bytes need no
    // right.
    return !std::equal(old.begin() + at, old.begin() + at + len, data.begin() + at);
  };
  const struct {
    TrailerPart part;
    int at;
    int len;
  } parts[] = {{TrailerPart::kKeyA, kTrailerKeyA, 6},
               {TrailerPart::kAccessBits, kTrailerAccess, 4},
               {TrailerPart::kKeyB, kTrailerKeyB, 6}};
  for (const auto& p : parts) {
    if (changes(p.at, p.len) && !TrailerAllowsWrite(code, p.part, auth_key_)) {
      return Refuse(Status::kAccessDenied);
    }
  }
  SetBlock(block, data);
  return Status::kOk;
}

Status MifareCard::Value(ValueOp op, int block, std::int32_t amount, int target) {
  if (const Status s = CheckSector(block); s != Status::kOk) return s == Status::kNoCard ? s : Refuse(s);
  // CheckSector covered only the source block; the target must lie in the authenticated sector
  // too.
  if (SectorOf(target) != auth_sector_) return Refuse(Status::kNotAuthenticated);
  const auto codes = UsableCodes();
  // Block 0 and trailers can never hold a value or receive one.
  if (!codes || block == 0 || IsTrailer(block) || target == 0 || IsTrailer(target)) {
    return Refuse(Status::kAccessDenied);
  }
  // A decrement uses the decrement/transfer right. The target always needs that right, because the
  // result is transferred to it.
  const DataOp needed = op == ValueOp::kIncrement ? DataOp::kIncrement : DataOp::kDecrementTransfer;
  if (!DataBlockAllows((*codes)[block % kBlocksPerSector], needed, auth_key_) ||
      !DataBlockAllows((*codes)[target % kBlocksPerSector], DataOp::kDecrementTransfer, auth_key_)) {
    return Refuse(Status::kAccessDenied);
  }
  // DecodeValueBlock gives none for a block not in value format. Its address byte is carried over
  // into the written block.
  const auto value = DecodeValueBlock(GetBlock(block));
  if (!value) return Refuse(Status::kNotValueBlock);
  // The sum is taken in 64 bits so the check below sees the true result: 2147483647 + 1 =
  // 2147483648 is above INT32_MAX and is refused.
  const std::int64_t result =
      op == ValueOp::kIncrement ? std::int64_t{value->value} + amount : std::int64_t{value->value} - amount;
  // Never wrap: a purse must not turn a large balance negative or back.
  if (result > INT32_MAX || result < INT32_MIN) return Refuse(Status::kValueOverflow);
  // The source block stays as it was unless it is also the target.
  SetBlock(target, EncodeValueBlock(static_cast<std::int32_t>(result), value->address));
  return Status::kOk;
}

}  // namespace tavik::sim
