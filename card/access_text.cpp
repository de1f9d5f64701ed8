/*
 * Converts access conditions between the user's comma-separated text, the 3-bit codes and the
 * trailer's access bytes, with messages that name the offending group, character or bit. Parsing
 * splits the text and checks it. Encoding leaves the bit layout to EncodeAccessBits and appends
 * the general-purpose byte. Decoding tries DecodeAccessBits first and rebuilds the nibbles itself
 * only to explain a failure.
 */
#include "access_text.h"

#include <vector>

#include "hex_codec.h"
#include "sector_trailer.h"

namespace tavik::card {
namespace {

constexpr const char* kPositionNames[4] = {"block 0", "block 1", "block 2", "the trailer"};

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string GroupName(int group) {
  return "group " + std::to_string(group + 1) + " (" + kPositionNames[group] + ")";
}

}  // namespace

Result<AccessCodes> ParseAccessCodes(std::string_view text) {
  using R = Result<AccessCodes>;
  std::vector<std::string_view> groups;
  for (;;) {
    const auto comma = text.find(',');
    // Splitting on every comma keeps empty pieces: a trailing comma makes a fifth, empty group and
    // an empty text makes one group, so both fail the count check.
    groups.push_back(Trimmed(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (groups.size() != 4) {
    return R::Fail("expected four groups C1C2C3 separated by commas (blocks 0, 1, 2 and the trailer), got " +
                   std::to_string(groups.size()));
  }
  AccessCodes codes{};
  for (int g = 0; g < 4; ++g) {
    const std::string_view group = groups[g];
    // Characters are checked before the length, so "1x01" reports character 2 rather than four
    // digits. A space inside a group, as in "0 1 1", is a bad character.
    for (std::size_t i = 0; i < group.size() && i < 3; ++i) {
      if (group[i] != '0' && group[i] != '1') {
        return R::Fail(GroupName(g) + ": character " + std::to_string(i + 1) + " is '" + group[i] +
                       "', not 0 or 1");
      }
    }
    if (group.size() != 3) {
      return R::Fail(GroupName(g) + " has " + std::to_string(group.size()) +
                     " digits; a group is three digits C1C2C3, each 0 or 1");
    }
    // C1 is the high bit: "100" gives 4 and "001" gives 1.
    codes[g] = static_cast<std::uint8_t>((group[0] - '0') << 2 | (group[1] - '0') << 1 | (group[2] - '0'));
  }
  return R::Ok(codes);
}

std::string CodeText(std::uint8_t code) {
  return {static_cast<char>('0' + ((code >> 2) & 1)), static_cast<char>('0' + ((code >> 1) & 1)),
          static_cast<char>('0' + (code & 1))};
}

std::string AccessCodesText(const AccessCodes& codes) {
  return CodeText(codes[0]) + "," + CodeText(codes[1]) + "," + CodeText(codes[2]) + "," + CodeText(codes[3]);
}

AccessBytes EncodeAccessBytes(const AccessCodes& codes, std::uint8_t general_purpose) {
  const auto bits = EncodeAccessBits(codes);
  return {bits[0], bits[1], bits[2], general_purpose};
}

Result<DecodedAccess> DecodeAccessBytes(const AccessBytes& bytes) {
  if (const auto codes = DecodeAccessBits(bytes.data())) {
    return Result<DecodedAccess>::Ok({*codes, bytes[3]});
  }
  // Name every bit whose inverted copy disagrees. Byte 6 holds ~C2 (high
  // nibble) and ~C1, byte 7 holds C1 and ~C3, byte 8 holds C3 and C2; bit n
  // of a nibble belongs to block n.
  const int c[3] = {bytes[1] >> 4, bytes[2] & 0x0F, bytes[2] >> 4};
  const int inverted[3] = {bytes[0] & 0x0F, bytes[0] >> 4, bytes[1] & 0x0F};
  std::string which;
  for (int n = 0; n < 3; ++n) {
    for (int block = 0; block < 4; ++block) {
      // A pair is valid when the bit and its copy differ, so equal bits are the ones named. With
      // bytes FF 07 81, C2 is nibble 1 and its copy is F; the XOR is E, so bit 0 is named as C2 of
      // block 0.
      if (((c[n] ^ inverted[n]) >> block & 1) != 0) continue;
      which += which.empty() ? "" : ", ";
      which += "C" + std::to_string(n + 1) + " of " + kPositionNames[block];
    }
  }
  return Result<DecodedAccess>::Fail("invalid access bits " + HexText(bytes) +
                                     ": the inverted copy disagrees for " + which);
}

Result<DecodedAccess> DecodeAccessHex(std::string_view text) {
  const auto bytes = ParseHexArray<4>(text);
  if (!bytes) return Result<DecodedAccess>::Fail("bad access bytes: " + bytes.error);
  return DecodeAccessBytes(*bytes);
}

Result<DecodedAccess> DecodeTrailerAccess(const Block& trailer) {
  return DecodeAccessBytes(AccessBytesOf(trailer));
}

bool TrailerAccessConsistent(const Block& trailer) {
  // Reads only the three access-bit bytes. The general-purpose byte is never checked, and no
  // message is built.
  return DecodeAccessBits(&trailer[kTrailerAccess]).has_value();
}

}  // namespace tavik::card
