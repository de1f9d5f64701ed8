// A serial line held in memory, for fuzzing the frame exchange and for tests
// that need no real device. The reader's side is a fixed run of bytes given
// up front; every byte the host writes is kept.
//
// The reader's bytes sit in a heap buffer of exactly their size, so a read
// past their end is caught by AddressSanitizer. A read with nothing left
// returns at once; once every byte has been read the line counts as gone, as
// a socket does after its other end shut down, so a wait for a byte that can
// never come ends at once instead of running out its time limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "port.h"

namespace tavik {

class MemoryPort final : public Port {
 public:
  explicit MemoryPort(std::span<const std::uint8_t> reader_bytes);

  // The host's write call number write_index (counted from 0) and every one
  // after it report nothing written, as a line that stopped taking bytes.
  void FailWritesFrom(std::size_t write_index) { fail_writes_from_ = write_index; }

  // Every byte the host wrote, in order.
  const std::vector<std::uint8_t>& Written() const { return written_; }
  // How many write calls the host made (failed ones included).
  std::size_t WriteCalls() const { return write_calls_; }
  std::size_t ReaderBytesLeft() const { return size_ - next_; }

  std::size_t WriteBytes(const std::uint8_t* bytes, std::size_t count) override;
  std::size_t ReadBytes(std::uint8_t* buffer, std::size_t count) override;
  // The reader's bytes are its answer to what the host sends next, not
  // leftovers already in the queue, so a purge leaves them.
  bool Purge() override { return true; }
  bool Close() override { return true; }
  bool Lost() const override { return next_ == size_; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t next_ = 0;
  std::vector<std::uint8_t> written_;
  std::size_t write_calls_ = 0;
  std::optional<std::size_t> fail_writes_from_;
};

}  // namespace tavik
