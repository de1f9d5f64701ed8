#include "device_diagnosis.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavik::cli {
namespace {

std::string PermissionAdvice(const std::string& path) {
  return "permission denied on " + path +
         ": serial ports belong to the group 'dialout'; add yourself with "
         "'sudo usermod -aG dialout $USER' and log in again";
}

}  // namespace

std::string DiagnoseDevice(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "no such device: " + path;
    if (errno == EACCES) return PermissionAdvice(path);
    return "cannot reach " + path + ": " + std::strerror(errno);
  }
  if (!S_ISCHR(info.st_mode)) return path + " is not a serial device";
  if (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) return PermissionAdvice(path);

  // Open it the way the library does, without touching the line settings.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EBUSY) return path + " is in use by another process";
    if (errno == EACCES || errno == EPERM) return PermissionAdvice(path);
    return "cannot open " + path + ": " + std::strerror(errno);
  }
  if (::isatty(fd) == 0) {
    ::close(fd);
    return path + " is not a serial device (not a terminal)";
  }
  // The library locks the port it holds; root passes the terminal's
  // exclusive flag, so the lock is what tells that someone holds it.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  if (held) return path + " is in use by another process";
  return "no reader answered on " + path + " (is the reader connected and powered on?)";
}

}  // namespace tavik::cli
