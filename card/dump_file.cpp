#include "dump_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tavik::card {
namespace {

std::string Message(const std::filesystem::path& path, const std::string& what) { return path.string() + ": " + what; }

}  // namespace

Result<CardImage> ReadDumpFile(const std::filesystem::path& path) {
  using R = Result<CardImage>;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return R::Fail(Message(path, "is a directory, not a card dump"));
  std::ifstream in(path, std::ios::binary);
  if (!in) return R::Fail(Message(path, std::strerror(errno)));
  CardImage image{};
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  const auto got = in.gcount();
  const bool more = in.peek() != std::char_traits<char>::eof();
  if (got != static_cast<std::streamsize>(image.size()) || more) {
    return R::Fail(Message(path, "not a card dump: a dump holds exactly 1024 bytes"));
  }
  return R::Ok(image);
}

Result<Done> WriteDumpFile(const std::filesystem::path& path, const CardImage& image) {
  using R = Result<Done>;
  std::string tmp = path.string() + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return R::Fail(Message(path, std::string("cannot create a temporary file: ") + std::strerror(errno)));
  // Keep the permissions of the file being replaced (mkstemp makes it private).
  struct stat old {};
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  int err = 0;
  std::size_t done = 0;
  while (done < image.size() && err == 0) {
    const ssize_t n = write(fd, image.data() + done, image.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      err = EIO;  // no progress and no reason given
    } else if (errno != EINTR) {
      err = errno;
    }
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(tmp.c_str());
    return R::Fail(Message(path, std::string("cannot write the dump: ") + std::strerror(err)));
  }
  return R::Ok(Done{});
}

CardImage LoadDumpFile(const std::filesystem::path& path) {
  auto image = ReadDumpFile(path);
  if (!image) throw std::runtime_error(image.error);
  return *image;
}

void SaveDumpFile(const std::filesystem::path& path, const CardImage& image) {
  const auto saved = WriteDumpFile(path, image);
  if (!saved) throw std::runtime_error(saved.error);
}

}  // namespace tavik::card
