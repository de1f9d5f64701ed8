#include "dump_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "regular_file.h"

namespace tavik::card {
namespace {

std::string Message(const std::filesystem::path& path, const std::string& what) { return path.string() + ": " + what; }

}  // namespace

Result<CardImage> ReadDumpFile(const std::filesystem::path& path) {
  using R = Result<CardImage>;
  const auto data = ReadRegularFile(path, kCardSize, "card dump", "");
  if (!data) return R::Fail(Message(path, data.error));
  if (data->size() != kCardSize) return R::Fail(Message(path, "not a card dump: a dump holds exactly 1024 bytes"));
  CardImage image{};
  std::copy(data->begin(), data->end(), image.begin());
  return R::Ok(image);
}

Result<Done> WriteDumpFile(const std::filesystem::path& requested, const CardImage& image) {
  using R = Result<Done>;
  // A link is followed: the file it names is replaced, the link stays.
  std::filesystem::path path = requested;
  std::error_code ec;
  if (std::filesystem::is_symlink(requested, ec)) {
    if (auto target = std::filesystem::canonical(requested, ec); !ec) path = std::move(target);
  }
  // Renaming over a device or a FIFO would replace it (as root, /dev/null
  // itself) with a file: only a regular file is ever replaced.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    return R::Fail(Message(requested, "cannot write the dump: it is not a regular file (a device, a FIFO or a directory)"));
  }
  std::string tmp = path.string() + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return R::Fail(Message(requested, std::string("cannot create a temporary file: ") + std::strerror(errno)));
  // Keep the permissions of the file being replaced; a new one holds the
  // card's keys, so it is private, as mkstemp made it.
  if (exists) fchmod(fd, old.st_mode & 07777);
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
    return R::Fail(Message(requested, std::string("cannot write the dump: ") + std::strerror(err)));
  }
  // The rename itself reaches the disk with its directory.
  if (const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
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
