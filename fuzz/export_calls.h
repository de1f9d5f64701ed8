// The command exports as a table: what each sends, what reply length it
// insists on, and how large its out buffer is. Arguments are fixed; the
// fuzzers vary what comes back, not what goes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavik::fuzz {

struct ExportCall {
  std::string_view name;
  std::uint8_t command;
  std::vector<std::uint8_t> data;              // the data bytes the export must send
  std::optional<std::uint8_t> expected_length;  // reply length it insists on
  std::size_t out_size;                         // 0: no out buffer
  // Calls the export; out points to out_size writable bytes (nullptr when 0).
  // In buffers (keys, block data) are exact-size heap copies.
  int (*call)(std::uint8_t* out);
};

// Every command export (the LED twice: on and off). Port exports are not here.
std::span<const ExportCall> ExportCalls();

// The frame the host sends for call, from AA to ETX.
std::vector<std::uint8_t> CommandFrame(const ExportCall& call);

// A well-formed reply frame (AA status length data check ETX).
std::vector<std::uint8_t> ReplyFrame(std::uint8_t status, std::span<const std::uint8_t> data);

}  // namespace tavik::fuzz
