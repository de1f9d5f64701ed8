/*
 * Drives the virtual reader's terminal byte by byte, so the tests can check every byte on the
 * line. The constructor opens the terminal raw and non-blocking. Send retries while the output
 * buffer is full. ReadByte waits for one byte until a deadline and notes when the line has hung
 * up. Exchange runs one whole host-side exchange: STX, wait for ACK, send the frame, wait for the
 * reader's STX, send ACK, then read the header, the data, the XOR check and the ETX. It gives up
 * at the first byte that is late or wrong.
 */
#include "raw_host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tavik::sim::test {

RawHost::RawHost(const std::string& path) {
  // O_NONBLOCK lets ReadByte and Send do their own waiting with poll, so no call can block for
  // good on a silent reader.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("cannot open " + path);
  termios tio{};
  tcgetattr(fd_, &tio);
  // Raw mode keeps the terminal from translating or swallowing bytes such as 0x0D, 0x0A or 0x03,
  // which appear in frames. The flush drops anything left on the line from before the open.
  cfmakeraw(&tio);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &tio);
  tcflush(fd_, TCIOFLUSH);
}

RawHost::~RawHost() {
  if (fd_ >= 0) close(fd_);
}

void RawHost::Send(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A short or failed write is not an error by itself. The loop waits up to one second for room
    // and only then gives up with "write stuck".
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) throw std::runtime_error("write stuck");
    }
  }
}

std::optional<std::uint8_t> RawHost::ReadByte(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::uint8_t b = 0;
    const ssize_t n = read(fd_, &b, 1);
    if (n == 1) return b;
    // A read of 0 bytes, or an error other than EAGAIN or EINTR, means the other end of the line
    // is gone. This is recorded so the test can ask HungUp() afterwards.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      hung_up_ = true;  // end of file or EIO: the reader's end is gone
      return std::nullopt;
    }
    // The time left is rounded up, so a deadline 0.3 ms away still polls for 1 ms instead of
    // ending at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    // poll can wake with only POLLHUP or POLLERR set. Treating that as no byte keeps the loop from
    // spinning on a dead line.
    if ((p.revents & POLLIN) == 0) return std::nullopt;  // hang-up
  }
}

Bytes RawHost::ReadUntilQuiet(std::chrono::milliseconds quiet) {
  Bytes got;
  while (const auto b = ReadByte(quiet)) got.push_back(*b);
  return got;
}

// The check covers everything before it. For command 0x10 with no data the frame is AA 10 00 BA
// 03, because AA ^ 10 ^ 00 = BA.
Bytes RawHost::Frame(std::uint8_t command, const Bytes& data) {
  Bytes f;
  f.reserve(data.size() + 5);
  f.push_back(0xAA);
  f.push_back(command);
  f.push_back(static_cast<std::uint8_t>(data.size()));
  for (const std::uint8_t b : data) f.push_back(b);
  std::uint8_t check = 0;
  for (const std::uint8_t b : f) check ^= b;
  f.push_back(check);
  f.push_back(0x03);
  return f;
}

std::optional<RawHost::Reply> RawHost::Exchange(std::uint8_t command, const Bytes& data) {
  using std::chrono::milliseconds;
  // Drops stale bytes, such as a late reply to an earlier exchange, so they cannot be taken for
  // this exchange's ACK.
  tcflush(fd_, TCIOFLUSH);
  Send({0x02});
  if (ReadByte(milliseconds(1000)) != 0x06) return std::nullopt;
  Send(Frame(command, data));
  if (ReadByte(milliseconds(2000)) != 0x02) return std::nullopt;
  Send({0x06});
  Bytes head;
  for (int i = 0; i < 3; ++i) {
    const auto b = ReadByte(milliseconds(1000));
    if (!b) return std::nullopt;
    head.push_back(*b);
  }
  if (head[0] != 0xAA) return std::nullopt;
  Reply reply{head[1], {}};
  // The check starts from the three header bytes and takes in each data byte as it arrives,
  // matching how Frame computes it.
  std::uint8_t check = static_cast<std::uint8_t>(head[0] ^ head[1] ^ head[2]);
  for (int i = 0; i < head[2]; ++i) {
    const auto b = ReadByte(milliseconds(1000));
    if (!b) return std::nullopt;
    reply.data.push_back(*b);
    check ^= *b;
  }
  if (ReadByte(milliseconds(1000)) != check || ReadByte(milliseconds(1000)) != 0x03) return std::nullopt;
  return reply;
}

}  // namespace tavik::sim::test
