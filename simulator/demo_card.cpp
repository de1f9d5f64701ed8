#include <algorithm>
#include <cstring>

#include "card_facts.h"
#include "virtual_reader.h"

namespace tavik::sim {

CardImage DemoCard() {
  CardImage image{};
  // Manufacturer block: UID, BCC, SAK, ATQA, then the maker's bytes.
  const std::uint8_t block0[kBlockSize] = {0x12, 0x34, 0x56, 0x78, 0x08, kSak, kAtqa[0], kAtqa[1],
                                           0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,     0x69};
  std::memcpy(image.data(), block0, kBlockSize);
  // Factory trailers: key A and key B FF..FF, access bytes FF 07 80, general-purpose byte 69.
  const std::uint8_t trailer[kBlockSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07,
                                            0x80, 0x69, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int sector = 0; sector < kSectorCount; ++sector) {
    std::memcpy(image.data() + TrailerOf(sector) * kBlockSize, trailer, kBlockSize);
  }
  const char text4[] = "Tavik demo card ";
  const char text5[] = "Mifare I 1K card";
  std::memcpy(image.data() + 4 * kBlockSize, text4, kBlockSize);
  std::memcpy(image.data() + 5 * kBlockSize, text5, kBlockSize);
  const Block purse = EncodeValueBlock(100, 6);
  std::copy(purse.begin(), purse.end(), image.begin() + 6 * kBlockSize);
  return image;
}

}  // namespace tavik::sim
