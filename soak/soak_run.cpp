/*
 * Drives the reader library against a virtual reader one call at a time, with at most one planned
 * fault per call. Each Round walks a card through RF, LED, select, authentication, read, write,
 * value, key, buzzer and halt commands in a fixed order. Every command goes through Call, which
 * sets the fault, runs the library function, clears the fault and compares the result with
 * ExpectedResult. Successes are then checked against the virtual reader's own card and state, and
 * failures must leave the out buffer untouched. All randomness comes from one generator, seeded
 * once.
 */
#include "soak_run.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "TavikMifare32.h"
#include "frame_protocol.h"
#include "value_block.h"

namespace tavik::soak {
namespace {

using namespace std::chrono_literals;
namespace cmd = tavik::protocol::cmd;
// Every out buffer is filled with this byte before a call, so a failed call that wrote anything is
// caught.
constexpr unsigned char kCanary = 0xC5;
const std::array<unsigned char, 13> kInfo{'T', 'A', 'V', 'I', 'K', '-', 'S', 'I', 'M', ' ', '1', '.', '0'};

// The four-iterator std::equal also fails when the lengths differ, so the spans compared must
// match the arrays in size.
template <typename A, typename B>
bool Same(const A& a, const B& b) {
  return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b));
}

// Turns a condition into a check result: empty when it holds, the message otherwise.
std::string Unless(bool ok, const char* what) { return ok ? std::string() : std::string(what); }

}  // namespace

Soak::Soak(const SoakOptions& options)
    : options_(options), random_(options.seed), end_(std::chrono::steady_clock::now() + options.seconds) {
  reader_ = std::make_unique<sim::VirtualReader>();
  // OpenComPort(0) is pointed at the new terminal through TAVIK_COM1. A failure here throws, since
  // no call can run without a port.
  setenv("TAVIK_COM1", reader_->SlavePath().c_str(), 1);
  if (OpenComPort(0) != 0) throw std::runtime_error("cannot open the virtual reader");
}

// The port is closed in the body, before the members are destroyed, so the library lets go of the
// terminal while the reader still exists.
Soak::~Soak() { CloseComPort(); }

bool Soak::Done() const {
  // A nonzero exchange count wins over the time limit. Done is only checked between rounds, so a
  // run can pass the count by the rest of one round.
  if (options_.exchanges != 0) return figures_.exchanges >= options_.exchanges;
  return std::chrono::steady_clock::now() >= end_;
}

std::uint8_t Soak::RandomByte() { return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(random_)); }

void Soak::Finding(const std::string& what) {
  ++figures_.findings;
  std::fprintf(stderr, "finding after %llu exchanges: %s\n", static_cast<unsigned long long>(figures_.exchanges),
               what.c_str());
}

// The reader's card survives a closed line; a new reader takes it over.
void Soak::Reopen() {
  // The library's port goes first, then the old reader, and only then is the new one made. The
  // card is copied before the reset, so the data, values and keys written so far carry over.
  CloseComPort();
  sim::ReaderOptions options;
  options.card = reader_->Card();
  reader_.reset();
  reader_ = std::make_unique<sim::VirtualReader>(options);
  setenv("TAVIK_COM1", reader_->SlavePath().c_str(), 1);
  // A failed reopen counts as a finding, but the run goes on.
  if (OpenComPort(0) != 0) Finding("reopening after a closed line failed");
  ++figures_.reopened;
}

bool Soak::Call(const CallShape& shape, std::span<unsigned char> out, const std::function<int()>& call,
                const Check& check) {
  // SetFault replaces any fault left on the reader. With no planned fault, the reader stays as
  // ClearFaults last left it.
  const PlannedFault planned = PlanFault(shape, options_.fault_rate, random_);
  if (planned.fault) {
    reader_->SetFault(*planned.fault);
    ++figures_.faults;
    ++figures_.faults_by_kind[planned.name];
  }
  std::fill(out.begin(), out.end(), kCanary);
  const int result = call();
  ++figures_.exchanges;
  // Faults are cleared before the checks and the next call, so each one only touches this one
  // exchange.
  reader_->ClearFaults();

  const int expected = ExpectedResult(planned, shape);
  char what[160];
  std::snprintf(what, sizeof what, "command 0x%02X under fault '%s': ", shape.command, planned.name.c_str());
  // A wrong result is the only finding for the call; the success check or the canary check only
  // runs once the result matched. With an empty span, a correct failure passes the canary check
  // trivially.
  if (result != expected) {
    Finding(what + std::string("result ") + std::to_string(result) + ", expected " + std::to_string(expected));
  } else if (result == 0) {
    if (const std::string why = check(); !why.empty()) Finding(what + why);
  } else if (!std::all_of(out.begin(), out.end(), [](unsigned char b) { return b == kCanary; })) {
    Finding(what + std::string("a failed call wrote its out buffer"));
  }
  if (result == 0) ++figures_.successes;
  // After any failure wait at least 20 ms, or longer while a too-late fault still has bytes on the
  // line (450 ms for a 250 ms delay), so they do not land in the next exchange.
  if (result != 0) std::this_thread::sleep_for(std::max<std::chrono::milliseconds>(planned.settle, 20ms));
  if (planned.closes_line) Reopen();
  // Only an expected success lets the round go on; a correctly predicted failure still returns
  // false and ends it.
  return result == 0 && result == expected;
}

void Soak::Round() {
  reader_->ClearLog();  // the reader logs every command; only the library's memory should count
  // Sector 0 is never chosen, so block 0 is never written. For sector 5 the blocks are 21, 22 and
  // 23.
  const int sector = std::uniform_int_distribution<int>(1, 15)(random_);
  const int data_block = sector * 4 + 1;
  const int value_block = sector * 4 + 2;
  const int trailer = sector * 4 + 3;
  // out holds the largest reply, a 16-byte block; four and thirteen are views of its front for
  // shorter replies.
  std::array<unsigned char, 16> out{};
  const std::span<unsigned char> none;
  const auto four = std::span(out).first(4);
  const auto thirteen = std::span(out).first(13);
  const auto value_of = [&](int block) { return sim::DecodeValueBlock(reader_->GetBlock(block)); };

  // RF off and on again: whatever the last round left, the card starts idle.
  if (!Call({cmd::kCloseRf, {}, 0}, none, [] { return CloseRf(); }, [&] { return Unless(!reader_->RfOn(), "RF on"); })) return;
  if (!Call({cmd::kOpenRf, {}, 0}, none, [] { return OpenRf(); }, [&] { return Unless(reader_->RfOn(), "RF off"); })) return;
  if (!Call({cmd::kGetInfo, 13, 13}, thirteen, [&] { return GetInfo(out.data()); },
            [&] { return Unless(Same(thirteen, kInfo), "wrong information record"); })) return;
  if (!Call({cmd::kLedOff, {}, 0}, none, [] { return ControlLed(0); },
            [&] { return Unless(reader_->Led() == sim::LedState::kOff, "LED not off"); })) return;
  if (!Call({cmd::kLedOn, {}, 0}, none, [] { return ControlLed(1); },
            [&] { return Unless(reader_->Led() == sim::LedState::kOn, "LED not on"); })) return;

  // The canary fills all four bytes first, so a success must leave bytes 2 and 3 at zero rather
  // than at the canary.
  const std::array<unsigned char, 4> atqa{sim::kAtqa[0], sim::kAtqa[1], 0, 0};
  if (!Call({cmd::kRequest, 2, 2}, four, [&] { return TavikMifare_Request(0, out.data()); },
            [&] { return Unless(Same(four, atqa), "wrong card type"); })) return;
  const sim::Uid uid = reader_->CardUid();
  if (!Call({cmd::kAntiColl, 4, 4}, four, [&] { return TavikMifare_AntiColl(out.data()); },
            [&] { return Unless(Same(four, uid), "wrong serial number"); })) return;
  // The UID bytes become the serial little-endian: 12 34 56 78 gives 0x78563412.
  const unsigned serial = uid[0] | uid[1] << 8 | uid[2] << 16 | static_cast<unsigned>(uid[3]) << 24;
  const std::array<unsigned char, 4> sak{sim::kSak, 0, 0, 0};
  if (!Call({cmd::kSelect, 1, 1}, four, [&] { return TavikMifare_Select(serial, out.data()); },
            [&] { return Unless(Same(four, sak), "wrong card size"); })) return;

  // Key A is taken from the reader's own trailer, whatever an earlier round's SetKey left there.
  sim::Block trailer_bytes = reader_->GetBlock(trailer);
  std::array<unsigned char, 6> key{};
  std::copy_n(trailer_bytes.begin(), 6, key.begin());
  if (!Call({cmd::kDirectAuth, {}, 0}, none, [&] { return TavikMifare_DirectAuthentication(0, sector, key.data()); },
            [&] { return Unless(reader_->State() == sim::CardState::kAuthenticated, "not authenticated"); })) return;

  if (!Call({cmd::kRead, 16, 16}, out, [&] { return TavikMifare_Read(data_block, out.data()); },
            [&] { return Unless(Same(out, reader_->GetBlock(data_block)), "read the wrong bytes"); })) return;
  sim::Block data{};
  for (auto& b : data) b = RandomByte();
  if (!Call({cmd::kWrite, {}, 0}, none, [&] { return TavikMifare_Write(data_block, data.data()); },
            [&] { return Unless(reader_->GetBlock(data_block) == data, "block not written"); })) return;

  const auto start_value = std::uniform_int_distribution<std::int32_t>(-1000000, 1000000)(random_);
  // The value block carries its own block number as its address byte.
  const sim::Block value_bytes = sim::EncodeValueBlock(start_value, static_cast<std::uint8_t>(value_block));
  if (!Call({cmd::kWrite, {}, 0}, none, [&] { return TavikMifare_Write(value_block, value_bytes.data()); },
            [&] { return Unless(reader_->GetBlock(value_block) == value_bytes, "value block not written"); })) return;
  const auto amount = std::uniform_int_distribution<std::int32_t>(-1000, 1000)(random_);
  for (const bool up : {true, false}) {
    const auto before = value_of(value_block);
    // Increment adds amount and the second pass takes it off again, so after both passes the block
    // holds start_value again; amount may be negative. If the block does not decode, want is 0 and
    // the check fails on before.
    const std::int32_t want = before ? (up ? before->value + amount : before->value - amount) : 0;
    if (!Call({cmd::kValue, {}, 0}, none,
              [&] { return up ? TavikMifare_Increment(value_block, amount) : TavikMifare_Decrment(value_block, amount); },
              [&] {
                const auto after = value_of(value_block);
                return Unless(before && after && after->value == want, "value not changed by the amount");
              })) return;
  }

  std::array<unsigned char, 6> key_a{}, key_b{};
  for (auto& b : key_a) b = RandomByte();
  for (auto& b : key_b) b = RandomByte();
  // SetKey uses the write shape. Its check shows it stores key A, the transport access bytes FF 07
  // 80 69 and key B in the trailer.
  if (!Call({cmd::kWrite, {}, 0}, none, [&] { return TavikMifare_SetKey(sector, key_a.data(), key_b.data()); },
            [&] {
              const sim::Block t = reader_->GetBlock(trailer);
              const std::array<unsigned char, 4> access{0xFF, 0x07, 0x80, 0x69};
              return Unless(Same(std::span(t).first(6), key_a) && Same(std::span(t).subspan(6, 4), access) &&
                                Same(std::span(t).subspan(10, 6), key_b),
                            "trailer not written");
            })) return;
  // LoadKey leaves nothing on the reader to check, so its check is always empty.
  if (!Call({cmd::kLoadKey, {}, 0}, none, [&] { return TavikMifare_LoadKey(0, sector, key_a.data()); },
            [] { return std::string(); })) return;
  if (!Call({cmd::kAuthentication, {}, 0}, none, [&] { return TavikMifare_Authentication(0, sector, sector); },
            [&] { return Unless(reader_->State() == sim::CardState::kAuthenticated, "not authenticated"); })) return;
  const int beeps = reader_->BeepCount();
  if (!Call({cmd::kBuzzer, {}, 0}, none, [] { return BUZZER(0, 1, 1, 1); },
            [&] { return Unless(reader_->BeepCount() == beeps + 1, "no beep"); })) return;
  // Halt is the last call of the round, so its result is not needed.
  Call({cmd::kHalt, {}, 0}, none, [] { return TavikMifare_Halt(); },
       [&] { return Unless(reader_->State() == sim::CardState::kHalted, "card not halted"); });
}

}  // namespace tavik::soak
