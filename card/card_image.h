// Sizes and plain byte types of a Mifare Classic 1K card.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavik::card {

inline constexpr int kBlockSize = 16;
inline constexpr int kBlockCount = 64;
inline constexpr int kSectorCount = 16;
inline constexpr int kBlocksPerSector = 4;
inline constexpr std::size_t kCardSize = kBlockSize * kBlockCount;  // 1024

using Block = std::array<std::uint8_t, kBlockSize>;
using Key = std::array<std::uint8_t, 6>;
using Uid = std::array<std::uint8_t, 4>;
// The whole card memory, block 0 first: the layout of a 1024-byte dump file.
using CardImage = std::array<std::uint8_t, kCardSize>;

enum class KeyType : std::uint8_t { A = 0, B = 1 };

constexpr int SectorOf(int block) { return block / kBlocksPerSector; }
constexpr int TrailerOf(int sector) { return sector * kBlocksPerSector + 3; }
constexpr bool IsTrailer(int block) { return block % kBlocksPerSector == 3; }

// Layout of a sector trailer.
inline constexpr int kTrailerKeyA = 0;
inline constexpr int kTrailerAccess = 6;  // three access bytes and the general-purpose byte
inline constexpr int kTrailerKeyB = 10;

// What a card answers during selection (ATQA of a 1K card, then its SAK).
inline constexpr std::array<std::uint8_t, 2> kAtqa = {0x04, 0x00};
inline constexpr std::uint8_t kSak = 0x08;

}  // namespace tavik::card
