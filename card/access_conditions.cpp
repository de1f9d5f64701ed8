#include "access_conditions.h"

namespace tavik::card {
namespace {

// Who may do something: key A, key B, both or neither.
enum : std::uint8_t { N = 0, A = 1, B = 2, AB = 3 };

constexpr std::uint8_t Mask(KeyType key) { return key == KeyType::A ? A : B; }

// Data blocks, indexed by C1C2C3: read, write, increment, decrement/transfer/restore.
constexpr std::uint8_t kDataTable[8][4] = {
    {AB, AB, AB, AB},  // 000 transport configuration
    {AB, N, N, AB},    // 001 value block, decrement only
    {AB, N, N, N},     // 010 read only
    {B, B, N, N},      // 011
    {AB, B, N, N},     // 100
    {B, N, N, N},      // 101
    {AB, B, B, AB},    // 110 value block
    {N, N, N, N},      // 111 blocked
};

// Trailer, indexed by C1C2C3: read and write of key A, access bits, key B.
struct TrailerRow {
  std::uint8_t read[3];
  std::uint8_t write[3];
};
constexpr TrailerRow kTrailerTable[8] = {
    {{N, A, A}, {A, N, A}},   // 000
    {{N, A, A}, {A, A, A}},   // 001 transport configuration
    {{N, A, A}, {N, N, N}},   // 010
    {{N, AB, N}, {B, B, B}},  // 011
    {{N, AB, N}, {B, N, B}},  // 100
    {{N, AB, N}, {N, B, N}},  // 101
    {{N, AB, N}, {N, N, N}},  // 110
    {{N, AB, N}, {N, N, N}},  // 111
};

int Bit(std::uint8_t byte, int bit) { return (byte >> bit) & 1; }

}  // namespace

std::optional<AccessCodes> DecodeAccessBits(const std::uint8_t* bytes) {
  const std::uint8_t b6 = bytes[0], b7 = bytes[1], b8 = bytes[2];
  // Byte 6: ~C2 high nibble, ~C1 low; byte 7: C1 high, ~C3 low; byte 8: C3 high, C2 low.
  const std::uint8_t c1 = b7 >> 4, c2 = b8 & 0x0F, c3 = b8 >> 4;
  const std::uint8_t inv_c1 = b6 & 0x0F, inv_c2 = b6 >> 4, inv_c3 = b7 & 0x0F;
  if ((c1 ^ inv_c1) != 0x0F || (c2 ^ inv_c2) != 0x0F || (c3 ^ inv_c3) != 0x0F) return std::nullopt;
  AccessCodes codes{};
  for (int block = 0; block < 4; ++block) {
    codes[block] = static_cast<std::uint8_t>(Bit(c1, block) << 2 | Bit(c2, block) << 1 | Bit(c3, block));
  }
  return codes;
}

std::array<std::uint8_t, 3> EncodeAccessBits(const AccessCodes& codes) {
  std::uint8_t c1 = 0, c2 = 0, c3 = 0;
  for (int block = 0; block < 4; ++block) {
    c1 = static_cast<std::uint8_t>(c1 | ((codes[block] >> 2) & 1) << block);
    c2 = static_cast<std::uint8_t>(c2 | ((codes[block] >> 1) & 1) << block);
    c3 = static_cast<std::uint8_t>(c3 | (codes[block] & 1) << block);
  }
  const auto inv = [](std::uint8_t nibble) { return static_cast<std::uint8_t>(~nibble & 0x0F); };
  return {static_cast<std::uint8_t>(inv(c2) << 4 | inv(c1)), static_cast<std::uint8_t>(c1 << 4 | inv(c3)),
          static_cast<std::uint8_t>(c3 << 4 | c2)};
}

bool DataBlockAllows(std::uint8_t code, DataOp op, KeyType key) {
  return (kDataTable[code & 7][static_cast<int>(op)] & Mask(key)) != 0;
}

bool TrailerAllowsRead(std::uint8_t code, TrailerPart part, KeyType key) {
  return (kTrailerTable[code & 7].read[static_cast<int>(part)] & Mask(key)) != 0;
}

bool TrailerAllowsWrite(std::uint8_t code, TrailerPart part, KeyType key) {
  return (kTrailerTable[code & 7].write[static_cast<int>(part)] & Mask(key)) != 0;
}

bool KeyBReadable(std::uint8_t trailer_code) {
  return (kTrailerTable[trailer_code & 7].read[static_cast<int>(TrailerPart::kKeyB)] & A) != 0;
}

}  // namespace tavik::card
