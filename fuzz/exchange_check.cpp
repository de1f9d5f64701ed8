/*
 * Runs one fuzz input against a command export over an in-memory line and compares what happened
 * with a reference worked out separately. CheckExchangeInput decodes the input. CallOverMemory
 * installs a fresh MemoryPort through AdoptPort, calls the export with a canary-filled out buffer
 * and collects the bytes the host wrote. Compare lists every mismatch in result code, exchange
 * outcome, host bytes and out buffer. A second exchange with an intact reply runs only when the
 * first one matched, to show that no state carried over.
 */
#include "exchange_check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "export_calls.h"
#include "issue_command.h"
#include "memory_port.h"
#include "port_handle.h"
#include "reference_exchange.h"

namespace tavik::fuzz {
namespace {

// Fill byte for out buffers; after a failed call every byte must still hold this value.
constexpr std::uint8_t kCanary = 0xC5;
// Input byte 1 values 0 to 15 choose the first failing write call; values 16 to 255 let every
// write through.
constexpr std::uint8_t kFailWritesBelow = 16;

// Each byte in hex without padding, each with a space before it: {0x06, 0xAA} gives " 6 aa".
std::string Hex(std::span<const std::uint8_t> bytes) {
  std::ostringstream s;
  s << std::hex;
  for (const std::uint8_t b : bytes) s << ' ' << static_cast<int>(b);
  return s.str();
}

struct Run {
  int result = 0;
  std::vector<std::uint8_t> written;
  std::vector<std::uint8_t> out;
};

// Calls the export over a fresh in-memory line with an exact-size out
// buffer full of canary bytes.
Run CallOverMemory(const ExportCall& call, std::span<const std::uint8_t> reader,
                   std::optional<std::size_t> fail_from) {
  auto owned = std::make_unique<MemoryPort>(reader);
  // The raw pointer is kept because ownership passes to AdoptPort, and the written bytes must
  // still be read back after the call.
  MemoryPort* port = owned.get();
  if (fail_from) port->FailWritesFrom(*fail_from);
  AdoptPort(std::move(owned));
  std::unique_ptr<std::uint8_t[]> out;
  if (call.out_size != 0) {
    out = std::make_unique<std::uint8_t[]>(call.out_size);
    std::fill_n(out.get(), call.out_size, kCanary);
  }
  Run run;
  run.result = call.call(out.get());
  // Written is copied before the port is replaced, since replacing the adopted port may free it.
  run.written = port->Written();
  if (out) run.out.assign(out.get(), out.get() + call.out_size);
  AdoptPort(nullptr);
  return run;
}

std::string Compare(const ExportCall& call, const Run& run, const ReferenceResult& want) {
  std::ostringstream why;
  // Only 0, 1, 5 or the status byte of an intact reply count as a result the protocol allows.
  const bool allowed = run.result == 0 || run.result == 1 || run.result == 5 ||
                       (want.status && run.result == *want.status);
  if (!allowed) why << "result " << run.result << " is no code the protocol allows; ";
  if (run.result != want.result) why << "result " << run.result << ", expected " << want.result << "; ";
  if (LastExchangeOutcome() != want.outcome) {
    why << "exchange ended at outcome " << static_cast<int>(LastExchangeOutcome()) << ", expected "
        << static_cast<int>(want.outcome) << "; ";
  }
  if (run.written != want.host_bytes) {
    why << "host wrote" << Hex(run.written) << ", expected" << Hex(want.host_bytes) << "; ";
  }
  if (call.out_size != 0) {
    // The out contents are compared only on result 0; on any other result the canary check below
    // applies instead.
    if (run.result == 0 && run.out != want.out) {
      why << "out holds" << Hex(run.out) << ", expected" << Hex(want.out) << "; ";
    }
    const bool untouched = std::all_of(run.out.begin(), run.out.end(), [](std::uint8_t b) { return b == kCanary; });
    if (run.result != 0 && !untouched) why << "failed call wrote its out buffer:" << Hex(run.out) << "; ";
  }
  return why.str();
}

// After whatever the input did, an intact reply must work as if nothing had happened.
std::string CheckNextExchangeClean(const ExportCall& call) {
  // Calls with no required reply length get 3 bytes. Each byte is 0x30 plus its index, so 16 bytes
  // run from 0x30 to 0x3F.
  std::vector<std::uint8_t> data(call.expected_length.value_or(3));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0x30 + i);
  // The reader's ACK to the host's STX, then the reader's own STX before the reply frame.
  std::vector<std::uint8_t> reader{0x06, 0x02};
  const auto reply = ReplyFrame(0, data);
  reader.insert(reader.end(), reply.begin(), reply.end());
  const Run run = CallOverMemory(call, reader, std::nullopt);
  const std::string why = Compare(call, run, ReferenceExchange(call, reader, std::nullopt));
  return why.empty() ? why : "next exchange not clean: " + why;
}

}  // namespace

std::string CheckExchangeInput(std::span<const std::uint8_t> input) {
  // Inputs shorter than two bytes are accepted without any check.
  if (input.size() < 2) return {};
  const auto calls = ExportCalls();
  // The index wraps over the table: with its 18 entries, byte 0 of 20 picks entry 2,
  // ControlLed(256).
  const ExportCall& call = calls[input[0] % calls.size()];
  std::optional<std::size_t> fail_from;
  if (input[1] < kFailWritesBelow) fail_from = input[1];
  // An exact-size heap copy of the reader's bytes is made by the port itself.
  const std::span<const std::uint8_t> reader = input.subspan(2);

  const Run run = CallOverMemory(call, reader, fail_from);
  std::string why = Compare(call, run, ReferenceExchange(call, reader, fail_from));
  // The clean-follow-up exchange runs only when the first exchange matched the reference.
  if (why.empty()) why = CheckNextExchangeClean(call);
  return why.empty() ? why : std::string(call.name) + ": " + why;
}

}  // namespace tavik::fuzz
