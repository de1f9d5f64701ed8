// The card's access conditions in words, for people reading a trailer.
#pragma once

#include <cstdint>
#include <string>

#include "card_image.h"

namespace tavik::card {

// A data block's code C1C2C3 (0..7), e.g. for 100:
// "read: key A|B, write: key B, increment: never, decrement/transfer/restore: never".
std::string DataBlockWords(std::uint8_t code);
// The same for a block of a sector whose trailer has `trailer_code`: where
// that trailer lets key B be read, key B is data and the card refuses it for
// every block, so the words end with "; key B is readable data in this
// sector: only key A works".
std::string DataBlockWords(std::uint8_t code, std::uint8_t trailer_code);
// A trailer's code (0..7), e.g. for 001: "key A write: key A, access bits
// read: key A, access bits write: key A, key B read: key A, key B write:
// key A; key B readable: it is data, not a key". Key A itself is never readable.
std::string TrailerWords(std::uint8_t code);
// One line for a whole trailer: its keys and access bytes in hex, then each
// block's code and words; or why its access bits are invalid.
std::string TrailerSummary(const Block& trailer);

}  // namespace tavik::card
