// Bytes, command codes and time limits of the reader's frame protocol.
// Plain constants only, so the virtual reader can share them without
// sharing any of the host's exchange code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik::protocol {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kHeader = 0xAA;

// A reply may carry at most this many data bytes; a longer length byte is a broken frame.
inline constexpr std::uint8_t kMaxReplyData = 23;
// Room in the command and reply records.
inline constexpr std::size_t kRecordData = 100;

// How long the host waits for each byte it expects, in milliseconds.
struct Limits {
  static constexpr int kAck = 20;          // reader's ACK after the host's STX
  static constexpr int kReplyStx = 1000;   // reader's STX: the time the command takes
  static constexpr int kReplyHeader = 60;  // reader's 0xAA after the host's ACK
  static constexpr int kReplyByte = 20;    // status, length, each data byte, check, ETX
};

namespace cmd {
inline constexpr std::uint8_t kCloseRf = 0x3F;        // '?'
inline constexpr std::uint8_t kRequest = 0x41;        // 'A'
inline constexpr std::uint8_t kAntiColl = 0x42;       // 'B'
inline constexpr std::uint8_t kSelect = 0x43;         // 'C'
inline constexpr std::uint8_t kHalt = 0x45;           // 'E'
inline constexpr std::uint8_t kRead = 0x46;           // 'F'
inline constexpr std::uint8_t kWrite = 0x47;          // 'G', also the key change
inline constexpr std::uint8_t kLoadKey = 0x4C;        // 'L'
inline constexpr std::uint8_t kGetInfo = 0x4F;        // 'O'
inline constexpr std::uint8_t kLedOn = 0x50;          // 'P'
inline constexpr std::uint8_t kLedOff = 0x51;         // 'Q'
inline constexpr std::uint8_t kOpenRf = 0x52;         // 'R', also the open probe
inline constexpr std::uint8_t kBuzzer = 0x60;         // '`'
inline constexpr std::uint8_t kValue = 0x70;          // 'p'
inline constexpr std::uint8_t kAuthentication = 0x72; // 'r'
inline constexpr std::uint8_t kDirectAuth = 0x73;     // 's'
}  // namespace cmd

// First data byte of a value command: the card's own operation codes.
inline constexpr std::uint8_t kOpIncrement = 0xC1;
inline constexpr std::uint8_t kOpDecrement = 0xC0;

// Reply data lengths the host insists on.
inline constexpr std::uint8_t kInfoLength = 13;
inline constexpr std::uint8_t kRequestLength = 2;
inline constexpr std::uint8_t kAntiCollLength = 4;
inline constexpr std::uint8_t kSelectLength = 1;
inline constexpr std::uint8_t kBlockLength = 16;

}  // namespace tavik::protocol
