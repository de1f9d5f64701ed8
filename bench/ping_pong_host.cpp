/*
 * Drives one framed exchange over a raw, non-blocking terminal at 9600 baud. Exchange flushes both
 * queues, sends STX and waits for ACK, then sends header, command, length, data, check and ETX. It
 * then waits for the reply's STX, acknowledges it, and reads header, status, length, data, check
 * and ETX. Send loops over partial writes, and Receive polls up to a limit when no byte is ready.
 * Any missing or unexpected byte ends the exchange with complete left false.
 */
#include "ping_pong_host.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "frame_protocol.h"

namespace tavik::bench {

namespace proto = tavik::protocol;

PingPongHost::PingPongHost(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), path);
  termios tio{};
  ::cfmakeraw(&tio);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    const int error = errno;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "tcsetattr");
  }
}

PingPongHost::~PingPongHost() { ::close(fd_); }

bool PingPongHost::Send(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd_, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PingPongHost::Receive(std::uint8_t& byte, int limit_ms) {
  for (;;) {
    const ssize_t n = ::read(fd_, &byte, 1);
    if (n == 1) return true;
    // EAGAIN or EINTR means no byte yet, so poll waits up to limit_ms and the read is retried; a
    // read of 0, another error or a timed-out poll gives false.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, limit_ms) <= 0 && errno != EINTR) return false;
  }
}

PingPongReply PingPongHost::Exchange(std::uint8_t command, std::span<const std::uint8_t> data) {
  PingPongReply reply;
  ::tcflush(fd_, TCIOFLUSH);
  const auto send1 = [this](std::uint8_t b) { return Send(&b, 1); };
  const auto expect = [this](std::uint8_t wanted, int limit_ms) {
    std::uint8_t b = 0;
    return Receive(b, limit_ms) && b == wanted;
  };

  const auto length = static_cast<std::uint8_t>(data.size());
  // The check covers header, command, length and data but not STX or ETX; with no data it is
  // header ^ command ^ 0.
  std::uint8_t check = proto::kHeader ^ command ^ length;
  for (const std::uint8_t b : data) check ^= b;
  if (!send1(proto::kStx) || !expect(proto::kAck, proto::Limits::kAck)) return reply;
  if (!send1(proto::kHeader) || !send1(command) || !send1(length)) return reply;
  if (!data.empty() && !Send(data.data(), data.size())) return reply;
  if (!send1(check) || !send1(proto::kEtx)) return reply;
  if (!expect(proto::kStx, proto::Limits::kReplyStx) || !send1(proto::kAck)) return reply;
  if (!expect(proto::kHeader, proto::Limits::kReplyHeader)) return reply;

  std::uint8_t m = 0;
  if (!Receive(reply.status, proto::Limits::kReplyByte) || !Receive(m, proto::Limits::kReplyByte)) return reply;
  // A length above the reply limit means the frame is out of step, so its data is never read.
  if (m > proto::kMaxReplyData) return reply;
  reply.data.resize(m);
  for (std::uint8_t& b : reply.data) {
    if (!Receive(b, proto::Limits::kReplyByte)) return reply;
  }
  // The reply's check byte is read only to stay in step with the frame; it is never compared.
  std::uint8_t ignored = 0;
  if (!Receive(ignored, proto::Limits::kReplyByte) || !expect(proto::kEtx, proto::Limits::kReplyByte)) return reply;
  reply.complete = true;
  // Counts as ExchangeBytes does: one data byte out and 16 back moves 14 + 1 + 16 = 31 bytes.
  reply.bytes_moved = 14 + data.size() + m;
  return reply;
}

}  // namespace tavik::bench
