/*
 * Runs each reader command through one process-wide command record and reply record, so calls must
 * not overlap. The data is cut to the record's capacity and exchanged over the current port; then
 * link failure, reply length and status are checked in that order.
 */
#include "issue_command.h"

#include <algorithm>

#include "port_handle.h"

namespace tavik {
namespace {
// One command record and one reply record for the whole process.
CommandRecord g_command;
ReplyRecord g_reply;
ExchangeOutcome g_last_outcome = ExchangeOutcome::kComplete;
}  // namespace

int IssueCommand(std::uint8_t command, std::span<const std::uint8_t> data,
                 std::optional<std::uint8_t> expected_length, std::span<std::uint8_t> out) {
  const std::size_t length = std::min(data.size(), std::size(g_command.data));
  g_command.command = command;
  g_command.length = static_cast<std::uint8_t>(length);
  std::copy_n(data.begin(), length, g_command.data);

  g_last_outcome = ExchangeFrame(CurrentPort(), g_command, g_reply);
  if (g_last_outcome != ExchangeOutcome::kComplete) return kResultLinkFailure;
  if (expected_length && g_reply.length != *expected_length) return kResultWrongLength;
  if (g_reply.status == 0 && !out.empty()) {
    // A short reply leaves the rest of out zeroed: a 4-byte reply into a 13-byte out gives 4 reply
    // bytes and 9 zeros.
    const std::size_t copied = std::min<std::size_t>(g_reply.length, out.size());
    std::copy_n(g_reply.data, copied, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::uint8_t{0});
  }
  return g_reply.status;
}

ExchangeOutcome LastExchangeOutcome() { return g_last_outcome; }

}  // namespace tavik
