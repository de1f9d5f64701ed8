// Faults the virtual reader can be told to commit on the line, so tests can
// check how the host copes with a misbehaving reader.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik::sim {

// The bytes the reader sends during one exchange, in order.
enum class Step : std::uint8_t {
  kAck,       // ACK answering the host's STX
  kReplyStx,  // STX announcing the reply (after the command was carried out)
  kHeader,    // 0xAA
  kStatus,
  kLength,
  kData,  // the data byte at Fault::data_index
  kCheck,
  kEtx,
};

struct Fault {
  enum class Kind : std::uint8_t {
    kDelay,        // wait `delay` before sending the byte of `step`
    kSilence,      // send nothing from `step` on; the exchange is abandoned
    kReplace,      // send `value` instead of the byte of `step`
    kFlip,         // send the byte of `step` XOR `value`
    kCloseLine,    // close the line before `step`; the reader stops for good
    kReplyStatus,  // do not carry out the command; reply with status `value` and no data
    kReplyLength,  // reply with `value` data bytes (cut short or padded with zeros)
  };

  Kind kind = Kind::kDelay;
  Step step = Step::kAck;
  std::size_t data_index = 0;
  std::uint8_t value = 0;
  std::chrono::milliseconds delay{0};
  // Only exchanges of this command byte. Faults at the ACK step happen before
  // the command is known: they ignore this and hit the next exchange.
  std::optional<std::uint8_t> command;
  // Exchanges the fault applies to; 0 means every one until ClearFaults().
  int times = 1;

  static Fault NoAck() { return Silence(Step::kAck); }
  static Fault WrongAck(std::uint8_t byte = 0x15) { return Replace(Step::kAck, byte); }
  static Fault DelayBefore(Step s, std::chrono::milliseconds d) {
    Fault f;
    f.kind = Kind::kDelay;
    f.step = s;
    f.delay = d;
    return f;
  }
  static Fault Silence(Step s, std::size_t data_index = 0) {
    Fault f;
    f.kind = Kind::kSilence;
    f.step = s;
    f.data_index = data_index;
    return f;
  }
  static Fault Replace(Step s, std::uint8_t byte) {
    Fault f;
    f.kind = Kind::kReplace;
    f.step = s;
    f.value = byte;
    return f;
  }
  static Fault Flip(Step s, std::uint8_t mask) {
    Fault f;
    f.kind = Kind::kFlip;
    f.step = s;
    f.value = mask;
    return f;
  }
  static Fault CloseLine(Step s) {
    Fault f;
    f.kind = Kind::kCloseLine;
    f.step = s;
    return f;
  }
  static Fault ReplyStatus(std::uint8_t status) {
    Fault f;
    f.kind = Kind::kReplyStatus;
    f.value = status;
    return f;
  }
  static Fault ReplyLength(std::uint8_t length) {
    Fault f;
    f.kind = Kind::kReplyLength;
    f.value = length;
    return f;
  }
  Fault For(std::uint8_t command_byte) const {
    Fault f = *this;
    f.command = command_byte;
    return f;
  }
  Fault Times(int n) const {
    Fault f = *this;
    f.times = n;
    return f;
  }
};

}  // namespace tavik::sim
