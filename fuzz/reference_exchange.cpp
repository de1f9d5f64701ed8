/*
 * Works out what one exchange must come to by stepping through the protocol over a list of reader
 * bytes, with no library code involved. Walk hands out the reader's bytes one at a time and
 * records each host write in the result, unless writes are set to fail from a given call on.
 * Exchange drives Walk in protocol order and returns the first point of failure. ReferenceExchange
 * turns that outcome and the reply data into the expected result code and out buffer.
 */
#include "reference_exchange.h"

#include <algorithm>

namespace tavik::fuzz {
namespace {

// Steps through the reader's bytes and the host's write calls in protocol order.
class Walk {
 public:
  Walk(std::span<const std::uint8_t> reader, std::optional<std::size_t> fail_from, ReferenceResult& r)
      : reader_(reader), fail_from_(fail_from), r_(r) {}

  bool Write(std::span<const std::uint8_t> bytes) {
    // Calls are counted from 0, and only when a failure point is set. A failed write records
    // nothing, and every later write fails too.
    if (fail_from_ && calls_++ >= *fail_from_) return false;
    r_.host_bytes.insert(r_.host_bytes.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool WriteByte(std::uint8_t b) { return Write(std::span(&b, 1)); }
  std::optional<std::uint8_t> Next() {
    // Running past the last reader byte stands for the line being gone.
    if (at_ == reader_.size()) return std::nullopt;
    return reader_[at_++];
  }
  bool Expect(std::uint8_t wanted) {
    const auto b = Next();
    return b && *b == wanted;
  }

 private:
  std::span<const std::uint8_t> reader_;
  std::optional<std::size_t> fail_from_;
  std::size_t calls_ = 0;
  std::size_t at_ = 0;
  ReferenceResult& r_;
};

ExchangeOutcome Exchange(const ExportCall& call, Walk& w, ReferenceResult& r, std::vector<std::uint8_t>& data) {
  using O = ExchangeOutcome;
  const std::vector<std::uint8_t> frame = CommandFrame(call);  // AA cmd n data check ETX
  const std::size_t n = call.data.size();
  if (!w.WriteByte(0x02)) return O::kSendFailed;
  if (!w.Expect(0x06)) return O::kNoAck;
  // Writes are grouped into calls the way the library makes them: STX, then header, command and
  // length one call each, all data in one call, then check and ETX, then ACK. Example: for Request
  // with failures from call 4 on, the data write fails and the host bytes are 02 AA 41 01.
  for (std::size_t i = 0; i < 3; ++i) {  // header, command, length: a call each
    if (!w.WriteByte(frame[i])) return O::kSendFailed;
  }
  if (n != 0 && !w.Write(std::span(frame).subspan(3, n))) return O::kSendFailed;  // data: one call
  if (!w.WriteByte(frame[3 + n]) || !w.WriteByte(frame[4 + n])) return O::kSendFailed;
  if (!w.Expect(0x02)) return O::kNoReplyStart;
  if (!w.WriteByte(0x06)) return O::kSendFailed;
  if (!w.Expect(0xAA)) return O::kBadHeader;
  const auto status = w.Next();
  if (!status) return O::kNoStatus;
  const auto length = w.Next();
  if (!length) return O::kNoLength;
  // Checked before any data byte is taken, so a length of 24 or more ends the exchange at once.
  if (*length > 23) return O::kLengthTooLong;
  // The header is part of the check, so the XOR starts from it.
  std::uint8_t check = static_cast<std::uint8_t>(0xAA ^ *status ^ *length);
  for (std::size_t i = 0; i < *length; ++i) {
    const auto b = w.Next();
    if (!b) return O::kDataMissing;
    data.push_back(*b);
    check ^= *b;
  }
  if (!w.Expect(check)) return O::kBadCheck;
  if (!w.Expect(0x03)) return O::kBadEnd;
  // The status is set only for a complete reply, so Compare accepts it as a result only then.
  r.status = *status;
  return O::kComplete;
}

}  // namespace

ReferenceResult ReferenceExchange(const ExportCall& call, std::span<const std::uint8_t> reader_bytes,
                                  std::optional<std::size_t> fail_writes_from) {
  ReferenceResult r;
  Walk walk(reader_bytes, fail_writes_from, r);
  std::vector<std::uint8_t> data;
  r.outcome = Exchange(call, walk, r, data);
  if (r.outcome != ExchangeOutcome::kComplete) {
    r.result = 1;
  } else if (call.expected_length && data.size() != *call.expected_length) {
    r.result = 5;
  } else {
    r.result = *r.status;
    if (r.result == 0 && call.out_size != 0) {
      // The out buffer is zero-filled, then the reply data is copied in up to out_size: Request's
      // 2 bytes land in the first 2 of its 4, and the last 2 stay 0.
      r.out.assign(call.out_size, 0);
      std::copy_n(data.begin(), std::min(data.size(), call.out_size), r.out.begin());
    }
  }
  return r;
}

}  // namespace tavik::fuzz
