#include "dump_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tavik::card {
namespace {

std::runtime_error Error(const std::filesystem::path& path, const std::string& what) {
  return std::runtime_error(path.string() + ": " + what);
}

}  // namespace

CardImage LoadDumpFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path, std::strerror(errno));
  CardImage image{};
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  const auto got = in.gcount();
  const bool more = in.peek() != std::char_traits<char>::eof();
  if (got != static_cast<std::streamsize>(image.size()) || more) {
    throw Error(path, "not a card dump: a dump holds exactly 1024 bytes");
  }
  return image;
}

void SaveDumpFile(const std::filesystem::path& path, const CardImage& image) {
  std::string tmp = path.string() + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) throw Error(path, std::string("cannot create a temporary file: ") + std::strerror(errno));
  // Keep the permissions of the file being replaced (mkstemp makes it private).
  struct stat old {};
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t n = write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const int saved_errno = errno;
  const bool ok = done == image.size() && fsync(fd) == 0;
  close(fd);
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = ok ? errno : saved_errno;
    unlink(tmp.c_str());
    throw Error(path, std::string("cannot write the dump: ") + std::strerror(err));
  }
}

}  // namespace tavik::card
