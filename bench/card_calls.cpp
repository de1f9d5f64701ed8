/*
 * Runs the library's card calls in the orders the benchmarks time: select, then for each sector an
 * authentication and four block reads. Each sequence stops at the first call that does not give 0.
 */
#include "card_calls.h"

#include <chrono>
#include <thread>

#include "TavikMifare32.h"

namespace tavik::bench {
namespace {

const unsigned char kTransportKey[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

bool ReadSectorBlocks(int sector) {
  if (!AuthenticateSector(sector)) return false;
  unsigned char block[16];
  for (int n = 0; n < 4; ++n) {
    // Sector s holds blocks 4s to 4s+3, so sector 1 reads blocks 4 to 7.
    if (TavikMifare_Read(sector * 4 + n, block) != 0) return false;
  }
  return true;
}

}  // namespace

bool SelectCard() {
  unsigned char type[4], serial[4], size[4];
  if (TavikMifare_Request(0, type) != 0 || TavikMifare_AntiColl(serial) != 0) return false;
  // Serial byte 0 is the lowest, so 01 02 03 04 becomes 0x04030201; the cast keeps a top byte of
  // 0x80 or more out of int's sign bit.
  const unsigned number = serial[0] | serial[1] << 8 | serial[2] << 16 | static_cast<unsigned>(serial[3]) << 24;
  return TavikMifare_Select(number, size) == 0;
}

bool AuthenticateSector(int sector) { return TavikMifare_DirectAuthentication(0, sector, kTransportKey) == 0; }

bool ReadSectorAsProgram(int sector) {
  if (!SelectCard() || !ReadSectorBlocks(sector)) return false;
  ControlLed(0);
  BUZZER(0, 1, 1, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(kSectorReadPauseMs));
  ControlLed(1);
  return true;
}

bool ReadWholeCard() {
  if (!SelectCard()) return false;
  for (int sector = 0; sector < 16; ++sector) {
    if (!ReadSectorBlocks(sector)) return false;
  }
  return true;
}

}  // namespace tavik::bench
