#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavik::card {
namespace {

const char* NonRegularKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string_view kind,
                                    std::string_view open_failure, Pipes pipes) {
  using R = Result<std::string>;
  // A device is not even opened: opening one may act on it (a serial line
  // raises its control lines, a tape rewinds on close).
  struct stat info {};
  const auto readable = [pipes](mode_t mode) { return S_ISREG(mode) || (pipes == Pipes::kAccepted && S_ISFIFO(mode)); };
  if (::stat(path.c_str(), &info) == 0 && !readable(info.st_mode)) {
    return R::Fail("is " + std::string(NonRegularKind(info.st_mode)) + ", not a " + std::string(kind));
  }
  // O_NONBLOCK: should it have become a FIFO since, the open still returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return R::Fail(std::string(open_failure) + std::strerror(errno));
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return R::Fail(std::string(open_failure) + std::strerror(error));
  }
  if (!readable(info.st_mode)) {
    ::close(fd);
    return R::Fail("is " + std::string(NonRegularKind(info.st_mode)) + ", not a " + std::string(kind));
  }
  // A pipe is read blocking: the open above did not wait for a writer, and
  // with none the read ends at once.
  if (S_ISFIFO(info.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string data(limit + 1, '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int error = errno;
      ::close(fd);
      return R::Fail("cannot read the " + std::string(kind) + ": " + std::strerror(error));
    }
  }
  ::close(fd);
  data.resize(done);
  return R::Ok(std::move(data));
}

}  // namespace tavik::card
