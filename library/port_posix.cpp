// The serial line on POSIX termios.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "monotonic_clock.h"
#include "port.h"

namespace tavik {
namespace {

speed_t SpeedFor(int baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

// Raw 8N1: no flow control in either direction and no translation of any
// byte, so 0x0A, 0x0D, 0x11 and 0x13 pass unchanged.
bool ConfigureLine(int fd, int baud) {
  const speed_t speed = SpeedFor(baud);
  if (speed == B0) return false;
  termios tio{};  // from zero, not from whatever the device had
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With the descriptor non-blocking, VMIN 1 makes an empty queue read as
  // EAGAIN, so a read of 0 bytes can only mean the line hung up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

class PosixPort final : public Port {
 public:
  explicit PosixPort(int fd) : fd_(fd) {}
  ~PosixPort() override {
    if (fd_ >= 0) Release();
  }
  PosixPort(const PosixPort&) = delete;
  PosixPort& operator=(const PosixPort&) = delete;

  std::size_t WriteBytes(const std::uint8_t* bytes, std::size_t count) override {
    const std::int64_t deadline = MonotonicMs() + WriteTimeoutMs(count);
    std::size_t written = 0;
    while (written < count && !lost_) {
      const ssize_t n = ::write(fd_, bytes + written, count - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) {
        NoteFailure(errno);
        break;
      }
      // Output queue full: wait for room, within the write's limit.
      const std::int64_t left = deadline - MonotonicMs();
      if (left <= 0 || !WaitFor(POLLOUT, left)) break;
    }
    return written;
  }

  std::size_t ReadBytes(std::uint8_t* buffer, std::size_t count) override {
    if (lost_ || count == 0) return 0;
    const std::int64_t deadline = MonotonicMs() + kReadTimeoutMs;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, count);
      if (n > 0) return static_cast<std::size_t>(n);
      if (n == 0) {  // end of file: the other end hung up
        lost_ = true;
        return 0;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN) {
        NoteFailure(errno);
        return 0;
      }
      const std::int64_t left = deadline - MonotonicMs();
      if (left <= 0 || !WaitFor(POLLIN, left)) return 0;
    }
  }

  bool Purge() override { return lost_ || ::tcflush(fd_, TCIOFLUSH) == 0; }

  bool Close() override {
    // A line that is gone has nothing left to purge.
    if (!lost_ && ::tcflush(fd_, TCIOFLUSH) != 0) return false;
    // Linux releases the descriptor even when close() reports an error, so
    // the port counts as closed either way: keeping it would close a stranger's descriptor later.
    Release();
    return true;
  }

  bool Lost() const override { return lost_; }

  // Exclusive, as a serial port is on Windows: TIOCEXCL refuses other
  // openers, and the lock refuses root too, whom TIOCEXCL lets through.
  bool TakeExclusive() {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
    exclusive_ = ::ioctl(fd_, TIOCEXCL) == 0;
    return exclusive_;
  }

 private:
  // The exclusive flag belongs to the terminal, not to this descriptor: it
  // would outlive the close wherever another descriptor keeps the terminal
  // open, and refuse the next open by anyone but root.
  void Release() {
    if (exclusive_) ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }

  void NoteFailure(int error) {
    if (error == EIO || error == ENXIO || error == ENODEV || error == EBADF) lost_ = true;
  }

  // Waits up to ms for the descriptor to become ready; false on time-out or
  // hang-up (a hung-up line wakes poll at once, so it must not be polled again).
  bool WaitFor(short events, std::int64_t ms) {
    pollfd p{fd_, events, 0};
    const int timeout = static_cast<int>(std::min<std::int64_t>(ms, 1000));
    const int r = ::poll(&p, 1, timeout);
    if (r < 0) return errno == EINTR;  // a signal: the caller re-checks its deadline
    if (r == 0) return false;
    if ((p.revents & events) != 0) return true;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_ = true;
    return false;
  }

  int fd_;
  bool lost_ = false;
  bool exclusive_ = false;  // this descriptor set the terminal's exclusive flag
};

}  // namespace

std::unique_ptr<Port> OpenPortAtBaud(int port_number, int baud) {
  const std::string device = DeviceForPort(port_number);
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto port = std::make_unique<PosixPort>(fd);
  if (!port->TakeExclusive()) return nullptr;
  if (!ConfigureLine(fd, baud)) return nullptr;
  if (::tcflush(fd, TCIOFLUSH) != 0) return nullptr;
  return port;
}

}  // namespace tavik
