// Exports that wake, single out, select and authenticate a card.
#include <algorithm>
#include <array>

#include "TavikMifare32.h"
#include "issue_command.h"

using namespace tavik;
namespace cmd = tavik::protocol::cmd;

namespace {
// Request, AntiColl and Select each pass a 4-byte span although they insist on 2, 4 and 1 reply
// bytes, so every caller must supply 4 writable bytes.
constexpr std::size_t kCardOut = 4;  // out buffers of this group are 4 bytes
constexpr std::size_t kKeyLength = 6;
}  // namespace

extern "C" {

TAVIK_API int TAVIK_CALL TavikMifare_Request(int mode, unsigned char* type) {
  // Only the low byte of mode is sent: 0x152 goes out as 0x52.
  const std::array<std::uint8_t, 1> data{LowByte(mode)};
  return IssueCommand(cmd::kRequest, data, protocol::kRequestLength,
                      std::span<std::uint8_t>(type, kCardOut));
}

TAVIK_API int TAVIK_CALL TavikMifare_AntiColl(unsigned char* serial) {
  // AntiColl always sends the single data byte 0x00.
  const std::array<std::uint8_t, 1> data{0x00};
  return IssueCommand(cmd::kAntiColl, data, protocol::kAntiCollLength,
                      std::span<std::uint8_t>(serial, kCardOut));
}

TAVIK_API int TAVIK_CALL TavikMifare_Select(unsigned int serial, unsigned char* size) {
  // Least significant byte first: the serial goes out in the order AntiColl gave it.
  const std::array<std::uint8_t, 4> data{LowByte(serial), LowByte(serial >> 8), LowByte(serial >> 16),
                                         LowByte(serial >> 24)};
  return IssueCommand(cmd::kSelect, data, protocol::kSelectLength,
                      std::span<std::uint8_t>(size, kCardOut));
}

// Sends no data and insists on no reply length.
TAVIK_API int TAVIK_CALL TavikMifare_Halt(void) { return IssueCommand(cmd::kHalt, {}); }

TAVIK_API int TAVIK_CALL TavikMifare_Authentication(int p1, int p2, int p3) {
  // Each parameter is cut to its low byte: (1, 2, 0x1FF) goes out as 01 02 FF.
  const std::array<std::uint8_t, 3> data{LowByte(p1), LowByte(p2), LowByte(p3)};
  return IssueCommand(cmd::kAuthentication, data);
}

TAVIK_API int TAVIK_CALL TavikMifare_LoadKey(int p1, int p2, const unsigned char* key) {
  std::array<std::uint8_t, 2 + kKeyLength> data{LowByte(p1), LowByte(p2)};
  // Exactly six bytes are read from key, so key must point to at least six readable bytes.
  std::copy_n(key, kKeyLength, data.begin() + 2);
  return IssueCommand(cmd::kLoadKey, data);
}

TAVIK_API int TAVIK_CALL TavikMifare_DirectAuthentication(int key_type, int sector,
                                                          const unsigned char* key) {
  // Key type and sector go out as low bytes ahead of the key: (1, 15) gives 01 0F.
  std::array<std::uint8_t, 2 + kKeyLength> data{LowByte(key_type), LowByte(sector)};
  std::copy_n(key, kKeyLength, data.begin() + 2);
  return IssueCommand(cmd::kDirectAuth, data);
}

}  // extern "C"
