/*
 * Simulates a reader on the master side of a pseudo-terminal. The constructor opens the pair,
 * makes the slave raw and, unless the mode is silent, starts Serve on its own thread. Serve pulls
 * bytes through Next, which refills a buffer by polling the master alongside a stop pipe, and it
 * answers each frame through Send. The destructor writes to the stop pipe, which makes Next return
 * false and Serve end, then joins the thread and closes every descriptor.
 */
#include "quick_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "frame_protocol.h"

namespace tavik::bench {

namespace proto = tavik::protocol;

// Commands outside this list get an empty reply: status 0 and no data.
std::uint8_t ReplyLengthFor(std::uint8_t command) {
  switch (command) {
    case proto::cmd::kGetInfo: return proto::kInfoLength;
    case proto::cmd::kRequest: return proto::kRequestLength;
    case proto::cmd::kAntiColl: return proto::kAntiCollLength;
    case proto::cmd::kSelect: return proto::kSelectLength;
    case proto::cmd::kRead: return proto::kBlockLength;
    default: return 0;
  }
}

QuickReader::QuickReader(QuickMode mode) : mute_(mode == QuickMode::kMute) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname(master_) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "pseudo-terminal");
  }
  slave_path_ = ::ptsname(master_);
  slave_keepalive_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios tio{};
  if (slave_keepalive_ < 0 || ::tcgetattr(slave_keepalive_, &tio) != 0) {
    throw std::system_error(errno, std::generic_category(), slave_path_);
  }
  ::cfmakeraw(&tio);
  ::tcsetattr(slave_keepalive_, TCSANOW, &tio);
  if (::pipe2(stop_pipe_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  // A silent reader has no thread, so nothing reads the master and whatever the host writes stays
  // queued.
  if (mode != QuickMode::kSilent) thread_ = std::thread([this] { Serve(); });
}

QuickReader::~QuickReader() {
  const std::uint8_t stop = 1;
  // The stop byte wakes the poll in Next; for a silent reader there is no thread, and the write
  // only precedes the closes.
  [[maybe_unused]] const ssize_t n = ::write(stop_pipe_[1], &stop, 1);
  if (thread_.joinable()) thread_.join();
  for (const int fd : {master_, slave_keepalive_, stop_pipe_[0], stop_pipe_[1]}) ::close(fd);
}

// Takes whatever has arrived in one read, so the reader's own cost per byte
// stays as small as it can be.
bool QuickReader::Next(std::uint8_t& byte) {
  while (used_ == have_) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    // The stop pipe is checked before the master, so shutdown wins even while host bytes are
    // waiting.
    if (fds[1].revents != 0) return false;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const ssize_t n = ::read(master_, buffer_, sizeof buffer_);
    if (n > 0) {
      have_ = static_cast<std::size_t>(n);
      used_ = 0;
    }
  }
  byte = buffer_[used_++];
  return true;
}

void QuickReader::Send(const std::uint8_t* bytes, std::size_t count) {
  [[maybe_unused]] const ssize_t n = ::write(master_, bytes, count);
}

void QuickReader::Serve() {
  std::uint8_t b = 0;
  std::vector<std::uint8_t> reply;
  for (;;) {
    if (!Next(b)) return;
    if (b != proto::kStx) continue;
    // The ACK goes out as soon as STX arrives, before the rest of the frame is read, because the
    // host waits for it before sending the header.
    Send(&proto::kAck, 1);
    std::uint8_t header = 0, command = 0, length = 0;
    if (!Next(header) || !Next(command) || !Next(length)) return;
    for (int i = 0; i < length + 2; ++i) {  // data, check, ETX
      if (!Next(b)) return;
    }
    // A mute reader has already consumed the whole frame, so the next STX it sees starts a fresh
    // one.
    if (mute_) continue;
    Send(&proto::kStx, 1);
    if (!Next(b)) return;  // the host's ACK
    // The reply is header, status 0, m, m zero bytes, the XOR check and ETX; with m = 4 that is
    // nine bytes, and the check equals header ^ 4.
    const std::uint8_t m = ReplyLengthFor(command);
    reply.assign({proto::kHeader, 0, m});
    reply.resize(3 + m, 0);
    std::uint8_t check = 0;
    for (const std::uint8_t r : reply) check ^= r;
    reply.push_back(check);
    reply.push_back(proto::kEtx);
    Send(reply.data(), reply.size());
  }
}

}  // namespace tavik::bench
