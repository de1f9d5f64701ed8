#include "master_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace tavik::sim {
namespace {

// Ten bit times at 9600 baud: start bit, 8 data bits, stop bit.
constexpr auto kByteTime = std::chrono::microseconds(1042);

[[noreturn]] void Throw(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

MasterLine::MasterLine(bool pace) : pace_(pace) {
  // Non-blocking, so a host that never reads cannot wedge a write (see WriteNow).
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master_ < 0) Throw("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    const int err = errno;
    CloseFd(master_);
    errno = err;
    Throw("unlockpt");
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    CloseFd(master_);
    Throw("ptsname_r");
  }
  slave_path_ = name;
  slave_keepalive_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios tio{};
  if (slave_keepalive_ < 0 || tcgetattr(slave_keepalive_, &tio) != 0) {
    const int err = errno;
    CloseFd(slave_keepalive_);
    CloseFd(master_);
    errno = err;
    Throw("open pty slave");
  }
  cfmakeraw(&tio);
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  tcsetattr(slave_keepalive_, TCSANOW, &tio);
  if (pipe2(stop_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    CloseFd(slave_keepalive_);
    CloseFd(master_);
    Throw("pipe2");
  }
}

MasterLine::~MasterLine() {
  Close();
  CloseFd(stop_pipe_[0]);
  CloseFd(stop_pipe_[1]);
}

void MasterLine::Stop() {
  const char b = 1;
  [[maybe_unused]] const ssize_t n = write(stop_pipe_[1], &b, 1);
}

void MasterLine::Close() {
  CloseFd(master_);
  CloseFd(slave_keepalive_);
}

bool MasterLine::WaitStop(int timeout_ms) {
  pollfd p{stop_pipe_[0], POLLIN, 0};
  return poll(&p, 1, timeout_ms) > 0;
}

bool MasterLine::Sleep(std::chrono::milliseconds how_long) {
  const auto end = Clock::now() + how_long;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return true;
    if (WaitStop(static_cast<int>(left))) return false;
  }
}

MasterLine::Read MasterLine::ReadByte(std::uint8_t& out, std::optional<std::chrono::milliseconds> timeout) {
  if (master_ < 0) return Read::kClosed;
  const auto end = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  bool waited = false;  // false: the byte was queued before this call looked
  for (;; waited = true) {
    int wait_ms = -1;
    if (!waited) {
      wait_ms = 0;
    } else if (timeout) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return Read::kTimeout;
      wait_ms = static_cast<int>(left);
    }
    pollfd fds[2] = {{master_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    const int n = poll(fds, 2, wait_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Read::kClosed;
    if (fds[1].revents != 0) return Read::kStopped;
    if (n == 0) continue;                                      // the loop head decides whether time is up
    if ((fds[0].revents & POLLIN) == 0) return Read::kClosed;  // hang-up or error with no data
    const ssize_t got = read(master_, &out, 1);
    if (got == 1) break;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return Read::kClosed;
  }
  if (pace_) {
    // The byte cannot have crossed the line faster than the line carries
    // bytes. One already queued followed the byte before it back to back,
    // however late this thread woke up; one waited for set off just now.
    line_free_ = (waited ? std::max(Clock::now(), line_free_) : line_free_) + kByteTime;
    std::this_thread::sleep_until(line_free_);
  }
  return Read::kByte;
}

bool MasterLine::Write(std::span<const std::uint8_t> bytes) {
  if (master_ < 0) return false;
  if (!pace_) return WriteNow(bytes.data(), bytes.size());
  // Each byte is due one byte time after the one before, not after this
  // thread's late wake-up, so the line keeps its rate over a long reply.
  // The reply starts when the reader is ready; a wake-up only a little
  // late is this thread's, not the reader's, and is not charged to the line.
  const auto now = Clock::now();
  if (now - line_free_ > kByteTime) line_free_ = now;
  for (const std::uint8_t& b : bytes) {
    line_free_ += kByteTime;
    std::this_thread::sleep_until(line_free_);
    if (!WriteNow(&b, 1)) return false;
  }
  return true;
}

bool MasterLine::WriteNow(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(master_, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The host's input queue is full: give it a second to read, then drop the reply.
      pollfd fds[2] = {{master_, POLLOUT, 0}, {stop_pipe_[0], POLLIN, 0}};
      if (poll(fds, 2, 1000) > 0 && fds[1].revents == 0 && (fds[0].revents & POLLOUT) != 0) continue;
    }
    return false;
  }
  return true;
}

}  // namespace tavik::sim
