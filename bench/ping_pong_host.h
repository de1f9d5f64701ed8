// The host's side of one exchange with nothing but read, write and poll on
// the terminal, moving the bytes in the library's own pattern: the fixed
// frame bytes one write each, the data in one write, and every expected
// byte read on its own after a poll. It keeps no records and checks only
// what it must to stay in step, so it is the least a host can do per
// exchange: the baseline the library's cost is measured against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavik::bench {

struct PingPongReply {
  bool complete = false;  // every byte of the reply arrived in order
  std::uint8_t status = 0;
  std::vector<std::uint8_t> data;
  std::size_t bytes_moved = 0;  // both ways, handshakes included
};

class PingPongHost {
 public:
  // Opens the terminal non-blocking and raw; throws std::system_error.
  explicit PingPongHost(const std::string& path);
  ~PingPongHost();
  PingPongHost(const PingPongHost&) = delete;
  PingPongHost& operator=(const PingPongHost&) = delete;

  PingPongReply Exchange(std::uint8_t command, std::span<const std::uint8_t> data);

 private:
  bool Send(const std::uint8_t* bytes, std::size_t count);
  bool Receive(std::uint8_t& byte, int limit_ms);

  int fd_ = -1;
};

}  // namespace tavik::bench
