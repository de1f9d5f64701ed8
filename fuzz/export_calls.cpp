/*
 * Builds the fixed table of command exports that the fuzzers drive, and frames command and reply
 * bytes in the reader's layout. Each entry gives the exact data the export must put on the line,
 * the reply length it insists on and the size of its out buffer. ExportCalls builds the table once
 * and returns a view of it. CommandFrame and ReplyFrame both go through Framed, so the reference
 * and the fake reader share one layout and one check byte.
 */
#include "export_calls.h"

#include <algorithm>
#include <array>
#include <memory>

#include "TavikMifare32.h"

namespace tavik::fuzz {
namespace {

constexpr std::array<std::uint8_t, 6> kKeyA{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
constexpr std::array<std::uint8_t, 6> kKeyB{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
constexpr std::array<std::uint8_t, 16> kBlock{0x00, 0x02, 0x03, 0x06, 0xAA, 0x11, 0x13, 0x0A,
                                              0x0D, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};

// An exact-size heap copy, so a read past its end is caught.
template <std::size_t N>
std::unique_ptr<std::uint8_t[]> HeapCopy(const std::array<std::uint8_t, N>& bytes) {
  // The copy lives until the end of the full expression that creates it, so it stays valid for the
  // whole export call that receives get().
  auto copy = std::make_unique<std::uint8_t[]>(N);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

// Concatenates the parts in order: 00 01 followed by the six key bytes gives eight data bytes.
std::vector<std::uint8_t> Join(std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (auto p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Join copies these local arrays, so no table entry refers to them after the function returns.
std::vector<ExportCall> MakeCalls() {
  const std::array<std::uint8_t, 2> load_prefix{0x00, 0x01};
  const std::array<std::uint8_t, 2> auth_prefix{0x01, 0x0F};
  const std::array<std::uint8_t, 1> write_prefix{0x06};
  const std::array<std::uint8_t, 1> trailer_block{0x3F};
  const std::array<std::uint8_t, 4> access{0xFF, 0x07, 0x80, 0x69};
  // Wide arguments show what actually reaches the line: Request(0x152) sends 52, Authentication(1,
  // 2, 0x1FF) sends 01 02 FF, Select(0x78563412) sends 12 34 56 78, and Increment(8, -1) sends the
  // amount as FF FF FF FF. SetKey(15, ...) writes block 0x3F, which is 15 * 4 + 3. Request,
  // AntiColl and Select get 4-byte out buffers although they insist on 2, 4 and 1 reply bytes.
  return {
      {"OpenRf", 0x52, {}, {}, 0, [](std::uint8_t*) { return OpenRf(); }},
      {"CloseRf", 0x3F, {}, {}, 0, [](std::uint8_t*) { return CloseRf(); }},
      {"ControlLed(256)", 0x50, {}, {}, 0, [](std::uint8_t*) { return ControlLed(256); }},
      {"ControlLed(0)", 0x51, {}, {}, 0, [](std::uint8_t*) { return ControlLed(0); }},
      {"BUZZER", 0x60, {0x00, 0x01, 0x01, 0x01}, {}, 0,
       [](std::uint8_t*) { return BUZZER(0x100, 1, 1, 1); }},
      {"GetInfo", 0x4F, {}, 13, 13, [](std::uint8_t* out) { return GetInfo(out); }},
      {"TavikMifare_Request", 0x41, {0x52}, 2, 4,
       [](std::uint8_t* out) { return TavikMifare_Request(0x152, out); }},
      {"TavikMifare_AntiColl", 0x42, {0x00}, 4, 4,
       [](std::uint8_t* out) { return TavikMifare_AntiColl(out); }},
      {"TavikMifare_Select", 0x43, {0x12, 0x34, 0x56, 0x78}, 1, 4,
       [](std::uint8_t* out) { return TavikMifare_Select(0x78563412u, out); }},
      {"TavikMifare_Halt", 0x45, {}, {}, 0, [](std::uint8_t*) { return TavikMifare_Halt(); }},
      {"TavikMifare_Authentication", 0x72, {0x01, 0x02, 0xFF}, {}, 0,
       [](std::uint8_t*) { return TavikMifare_Authentication(1, 2, 0x1FF); }},
      {"TavikMifare_LoadKey", 0x4C, Join({load_prefix, kKeyA}), {}, 0,
       [](std::uint8_t*) { return TavikMifare_LoadKey(0, 1, HeapCopy(kKeyA).get()); }},
      {"TavikMifare_DirectAuthentication", 0x73, Join({auth_prefix, kKeyA}), {}, 0,
       [](std::uint8_t*) { return TavikMifare_DirectAuthentication(1, 15, HeapCopy(kKeyA).get()); }},
      {"TavikMifare_Read", 0x46, {0x04}, 16, 16, [](std::uint8_t* out) { return TavikMifare_Read(4, out); }},
      {"TavikMifare_Write", 0x47, Join({write_prefix, kBlock}), {}, 0,
       [](std::uint8_t*) { return TavikMifare_Write(6, HeapCopy(kBlock).get()); }},
      {"TavikMifare_Increment", 0x70, {0xC1, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x08}, {}, 0,
       [](std::uint8_t*) { return TavikMifare_Increment(8, -1); }},
      {"TavikMifare_Decrment", 0x70, {0xC0, 0x08, 0x64, 0x00, 0x00, 0x00, 0x08}, {}, 0,
       [](std::uint8_t*) { return TavikMifare_Decrment(8, 100); }},
      {"TavikMifare_SetKey", 0x47, Join({trailer_block, kKeyA, access, kKeyB}), {}, 0,
       [](std::uint8_t*) { return TavikMifare_SetKey(15, HeapCopy(kKeyA).get(), HeapCopy(kKeyB).get()); }},
  };
}

// The check byte is the XOR of every byte before it, header included: ReplyFrame(0, {}) is AA 00
// 00 AA 03.
std::vector<std::uint8_t> Framed(std::uint8_t first, std::uint8_t length, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> frame{0xAA, first, length};
  frame.insert(frame.end(), data.begin(), data.end());
  std::uint8_t check = 0;
  for (const std::uint8_t b : frame) check ^= b;
  frame.push_back(check);
  frame.push_back(0x03);
  return frame;
}

}  // namespace

std::span<const ExportCall> ExportCalls() {
  // Built once, on first use; the returned span points into this static vector and stays valid for
  // the life of the program.
  static const std::vector<ExportCall> calls = MakeCalls();
  return calls;
}

std::vector<std::uint8_t> CommandFrame(const ExportCall& call) {
  // The length byte is the data size cut to 8 bits; the longest entry, SetKey, has 17 data bytes.
  return Framed(call.command, static_cast<std::uint8_t>(call.data.size()), call.data);
}

std::vector<std::uint8_t> ReplyFrame(std::uint8_t status, std::span<const std::uint8_t> data) {
  return Framed(status, static_cast<std::uint8_t>(data.size()), data);
}

}  // namespace tavik::fuzz
