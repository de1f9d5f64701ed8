// Access bits as the user types them and as a trailer holds them.
//
// An access text is four groups of three 0/1 digits, C1C2C3 each, for blocks 0,
// 1, 2 and the trailer: "000,000,000,001" is the transport configuration.
// The access bytes are bytes 6..9 of a trailer: three bytes of access bits
// (each bit also kept inverted) and the general-purpose byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "access_conditions.h"
#include "card_image.h"
#include "parse_result.h"

namespace tavik::card {

using AccessBytes = std::array<std::uint8_t, 4>;  // trailer bytes 6..9

// The access bytes of a new card: FF 07 80 69.
inline constexpr AccessBytes kTransportAccessBytes = {0xFF, 0x07, 0x80, 0x69};
inline constexpr std::uint8_t kTransportGeneralPurpose = 0x69;

// "C1C2C3,C1C2C3,C1C2C3,C1C2C3"; spaces around a group are allowed.
Result<AccessCodes> ParseAccessCodes(std::string_view text);
std::string AccessCodesText(const AccessCodes& codes);  // "000,000,000,001"
std::string CodeText(std::uint8_t code);               // "001"

AccessBytes EncodeAccessBytes(const AccessCodes& codes,
                              std::uint8_t general_purpose = kTransportGeneralPurpose);

struct DecodedAccess {
  AccessCodes codes{};
  std::uint8_t general_purpose = 0;
};
// Checks the inverted copies; the error names the blocks whose bits disagree.
Result<DecodedAccess> DecodeAccessBytes(const AccessBytes& bytes);
// "HEX8": the four access bytes as 8 hex digits, e.g. "FF078069".
Result<DecodedAccess> DecodeAccessHex(std::string_view text);

// Whether the access bits of a 16-byte trailer are consistent. A trailer
// whose copies disagree locks its sector for good once written.
bool TrailerAccessConsistent(const Block& trailer);
Result<DecodedAccess> DecodeTrailerAccess(const Block& trailer);

}  // namespace tavik::card
