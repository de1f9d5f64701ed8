// The virtual reader's non-zero status bytes. None is 1 or 5, so a test can
// tell them from the host library's own link-failure and length codes.
#pragma once

#include <cstdint>

namespace tavik::sim {

enum class Status : std::uint8_t {
  kOk = 0x00,
  // Field and selection.
  kRfOff = 0x10,             // the RF field is off: no card can answer
  kNoCard = 0x12,            // no card answered (empty field, card halted, nothing selected)
  kCollision = 0x14,         // more than one card answered the anticollision
  kWrongSerial = 0x15,       // no card in the ready state has that serial number
  kNotAuthenticated = 0x16,  // block command with no sector authenticated, or another sector
  // Card refusals; after one the card drops back to idle, as a real card does.
  kAuthFailed = 0x20,     // wrong key
  kAccessDenied = 0x21,   // the access conditions forbid it (block 0, locked trailer parts,
                          // broken access bits, a readable key B used as a key...)
  kNotValueBlock = 0x22,  // increment/decrement on a block not in value format
  kValueOverflow = 0x23,  // the result does not fit in a signed 32-bit value
  kNoKeyLoaded = 0x24,    // authentication from a key slot that was never loaded
  kNotStored = 0x25,      // the card changed but the change could not be saved; it was undone
  // Frame and command.
  kBadFrame = 0x30,        // the command frame's check byte or end byte was wrong
  kUnknownCommand = 0x31,  // command byte not in the reader's command set
  kBadLength = 0x32,       // data length not the one this command takes
  kBadParameter = 0x33,    // block above 63, sector above 15, key type, mode or operation code unknown
};

constexpr std::uint8_t ToByte(Status s) { return static_cast<std::uint8_t>(s); }

}  // namespace tavik::sim
