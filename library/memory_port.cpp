#include "memory_port.h"

#include <algorithm>

namespace tavik {

MemoryPort::MemoryPort(std::span<const std::uint8_t> reader_bytes)
    : bytes_(new std::uint8_t[reader_bytes.size()]), size_(reader_bytes.size()) {
  std::copy(reader_bytes.begin(), reader_bytes.end(), bytes_.get());
}

std::size_t MemoryPort::WriteBytes(const std::uint8_t* bytes, std::size_t count) {
  const std::size_t call = write_calls_++;
  if (fail_writes_from_ && call >= *fail_writes_from_) return 0;
  written_.insert(written_.end(), bytes, bytes + count);
  return count;
}

std::size_t MemoryPort::ReadBytes(std::uint8_t* buffer, std::size_t count) {
  // Never more than is left: the end of the buffer is the end of the line.
  const std::size_t n = std::min(count, size_ - next_);
  for (std::size_t i = 0; i < n; ++i) buffer[i] = bytes_[next_++];
  return n;
}

}  // namespace tavik
