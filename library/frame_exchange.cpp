/*
 * Carries out one framed command and reply with the reader over a Port, with a time limit on each
 * expected byte. ExchangeFrame purges the port, sends STX and waits for ACK, then sends the
 * command frame. It then waits for the reply's STX, acknowledges it and reads the reply into the
 * record, stopping at the first step that fails.
 */
#include "frame_exchange.h"

#include "monotonic_clock.h"

namespace tavik {

using namespace protocol;

std::optional<std::uint8_t> WaitForByte(Port& port, int limit_ms) {
  const std::int64_t start = MonotonicMs();
  // Polls without sleeping. Time is checked only after a read, and only more than limit_ms ends
  // the wait.
  for (;;) {
    std::uint8_t byte = 0;
    if (port.ReadBytes(&byte, 1) == 1) return byte;
    if (port.Lost()) return std::nullopt;
    if (MonotonicMs() - start > limit_ms) return std::nullopt;
  }
}

namespace {

bool SendByte(Port& port, std::uint8_t value) { return port.WriteBytes(&value, 1) == 1; }

bool Expect(Port& port, int limit_ms, std::uint8_t wanted) {
  const auto byte = WaitForByte(port, limit_ms);
  return byte && *byte == wanted;
}

}  // namespace

ExchangeOutcome ExchangeFrame(Port* port_or_null, const CommandRecord& command, ReplyRecord& reply) {
  // Set first, so any failure before the status byte arrives leaves 1.
  reply.status = 1;
  if (port_or_null == nullptr) return ExchangeOutcome::kNoPort;
  Port& port = *port_or_null;

  // Whatever a broken exchange left in flight goes now, so error paths need no waiting.
  port.Purge();

  if (!SendByte(port, kStx)) return ExchangeOutcome::kSendFailed;
  if (!Expect(port, Limits::kAck, kAck)) return ExchangeOutcome::kNoAck;

  std::uint8_t check = 0;
  // The check is the XOR of header, command, length and data; STX and ETX are outside it.
  for (const std::uint8_t byte : {kHeader, command.command, command.length}) {
    if (!SendByte(port, byte)) return ExchangeOutcome::kSendFailed;
    check ^= byte;
  }
  for (std::uint8_t i = 0; i < command.length; ++i) check ^= command.data[i];
  // All data goes out in one write call, and a short write counts as a failure.
  if (command.length != 0 && port.WriteBytes(command.data, command.length) != command.length) {
    return ExchangeOutcome::kSendFailed;
  }
  if (!SendByte(port, check) || !SendByte(port, kEtx)) return ExchangeOutcome::kSendFailed;

  if (!Expect(port, Limits::kReplyStx, kStx)) return ExchangeOutcome::kNoReplyStart;
  if (!SendByte(port, kAck)) return ExchangeOutcome::kSendFailed;

  if (!Expect(port, Limits::kReplyHeader, kHeader)) return ExchangeOutcome::kBadHeader;
  std::uint8_t reply_check = kHeader;

  const auto status = WaitForByte(port, Limits::kReplyByte);
  if (!status) return ExchangeOutcome::kNoStatus;
  reply.status = *status;
  reply_check ^= *status;

  const auto length = WaitForByte(port, Limits::kReplyByte);
  if (!length) return ExchangeOutcome::kNoLength;
  // Stored before the range check, so after kLengthTooLong reply.length can exceed 23.
  reply.length = *length;
  reply_check ^= *length;
  // Checked before a single data byte is read: the record never fills past 23.
  if (*length > kMaxReplyData) return ExchangeOutcome::kLengthTooLong;

  for (std::uint8_t i = 0; i < *length; ++i) {
    const auto byte = WaitForByte(port, Limits::kReplyByte);
    if (!byte) return ExchangeOutcome::kDataMissing;
    reply.data[i] = *byte;
    reply_check ^= *byte;
  }

  if (!Expect(port, Limits::kReplyByte, reply_check)) return ExchangeOutcome::kBadCheck;
  if (!Expect(port, Limits::kReplyByte, kEtx)) return ExchangeOutcome::kBadEnd;
  return ExchangeOutcome::kComplete;
}

}  // namespace tavik
