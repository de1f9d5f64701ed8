// A bare host for the virtual reader's tests: opens the terminal raw and
// moves single bytes, so a test can check every byte on the line without the
// reader library in between.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik::sim::test {

using Bytes = std::vector<std::uint8_t>;

class RawHost {
 public:
  explicit RawHost(const std::string& path);
  ~RawHost();
  RawHost(const RawHost&) = delete;
  RawHost& operator=(const RawHost&) = delete;

  void Send(const Bytes& bytes);
  std::optional<std::uint8_t> ReadByte(std::chrono::milliseconds limit);
  // Every byte that arrives until the line has been quiet for `quiet`.
  Bytes ReadUntilQuiet(std::chrono::milliseconds quiet);

  struct Reply {
    std::uint8_t status = 0;
    Bytes data;
  };
  // One whole exchange; nothing when any byte is missing or wrong.
  std::optional<Reply> Exchange(std::uint8_t command, const Bytes& data = {});

  // True once a read found the line hung up.
  bool HungUp() const { return hung_up_; }

  // AA, command, length, data, XOR check, ETX.
  static Bytes Frame(std::uint8_t command, const Bytes& data);

 private:
  int fd_ = -1;
  bool hung_up_ = false;
};

}  // namespace tavik::sim::test
