/*
 * Turns the 3-bit access codes into the card datasheet's wording. Each permission is asked of the
 * access tables once for key A and once for key B, and Who folds the two answers into one phrase.
 * DataBlockWords and TrailerWords build one phrase per operation or trailer part. TrailerSummary
 * decodes a whole trailer and joins its keys, its bytes and each block's words into one line.
 */
#include "access_in_words.h"

#include "access_conditions.h"
#include "access_text.h"
#include "hex_codec.h"
#include "sector_trailer.h"

namespace tavik::card {
namespace {

// Who may do it, in the card datasheet's words.
template <typename Allows>
std::string Who(Allows allows) {
  // Each key is asked separately, so a table entry of AB gives "key A|B" and N gives "never".
  const bool a = allows(KeyType::A), b = allows(KeyType::B);
  if (a && b) return "key A|B";
  if (a) return "key A";
  if (b) return "key B";
  return "never";
}

}  // namespace

std::string DataBlockWords(std::uint8_t code) {
  const auto who = [code](DataOp op) { return Who([&](KeyType k) { return DataBlockAllows(code, op, k); }); };
  return "read: " + who(DataOp::kRead) + ", write: " + who(DataOp::kWrite) +
         ", increment: " + who(DataOp::kIncrement) +
         ", decrement/transfer/restore: " + who(DataOp::kDecrementTransfer);
}

std::string DataBlockWords(std::uint8_t code, std::uint8_t trailer_code) {
  std::string words = DataBlockWords(code);
  // The note is added only when the block grants key B something. For code 111 no operation names
  // key B, so even a trailer of 001, whose key B is readable, adds nothing.
  const bool key_b_named = DataBlockAllows(code, DataOp::kRead, KeyType::B) ||
                           DataBlockAllows(code, DataOp::kWrite, KeyType::B) ||
                           DataBlockAllows(code, DataOp::kIncrement, KeyType::B) ||
                           DataBlockAllows(code, DataOp::kDecrementTransfer, KeyType::B);
  if (KeyBReadable(trailer_code) && key_b_named) {
    words += "; key B is readable data in this sector: only key A works";
  }
  return words;
}

std::string TrailerWords(std::uint8_t code) {
  const auto read = [code](TrailerPart p) {
    return Who([&](KeyType k) { return TrailerAllowsRead(code, p, k); });
  };
  const auto write = [code](TrailerPart p) {
    return Who([&](KeyType k) { return TrailerAllowsWrite(code, p, k); });
  };
  std::string words = "key A write: " + write(TrailerPart::kKeyA) +
                      ", access bits read: " + read(TrailerPart::kAccessBits) +
                      ", access bits write: " + write(TrailerPart::kAccessBits) +
                      ", key B read: " + read(TrailerPart::kKeyB) + ", key B write: " + write(TrailerPart::kKeyB);
  // The card then refuses key B for every block of the sector.
  if (KeyBReadable(code)) words += "; key B readable: it is data, not a key";
  return words;
}

std::string TrailerSummary(const Block& trailer) {
  std::string line = "key A " + HexText(KeyAOf(trailer)) + ", access bytes " + HexText(AccessBytesOf(trailer)) +
                     ", key B " + HexText(KeyBOf(trailer));
  const auto access = DecodeTrailerAccess(trailer);
  // Keys and raw bytes are still shown when the bits are inconsistent; only the per-block words
  // give way to the reason.
  if (!access) return line + "; " + access.error;
  constexpr const char* kNames[3] = {"block 0", "block 1", "block 2"};
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t code = access->codes[i];
    // The one-argument DataBlockWords is used here, so the key-B note appears once, in the
    // trailer's words, rather than on every block.
    line += std::string("; ") + kNames[i] + " " + CodeText(code) + " (" + DataBlockWords(code) + ")";
  }
  const std::uint8_t code = access->codes[3];
  return line + "; trailer " + CodeText(code) + " (" + TrailerWords(code) + ")";
}

}  // namespace tavik::card
