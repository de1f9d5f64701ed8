// What one exchange must come to, worked out straight from the protocol's
// step table without any of the library's code: the outcome, the result
// code, the bytes the host must have written and the out buffer on success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "export_calls.h"
#include "frame_exchange.h"

namespace tavik::fuzz {

struct ReferenceResult {
  ExchangeOutcome outcome = ExchangeOutcome::kComplete;
  int result = 1;
  std::optional<std::uint8_t> status;   // the status byte of an intact reply
  std::vector<std::uint8_t> host_bytes;  // everything the host writes, in order
  std::vector<std::uint8_t> out;         // the out buffer after a result of 0
};

// reader_bytes: all the reader sends, from its ACK on, after which the line
// is gone. fail_writes_from: the host's write call (from 0) from which on
// every write fails.
ReferenceResult ReferenceExchange(const ExportCall& call, std::span<const std::uint8_t> reader_bytes,
                                  std::optional<std::size_t> fail_writes_from);

}  // namespace tavik::fuzz
