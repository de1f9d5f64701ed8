#include "dump_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli_error.h"
#include "dump_file.h"

namespace tavik::cli {

void CheckDumpTarget(const std::string& path) {
  if (path.empty()) throw UsageError("mifare dump: FILE is empty; name the file to write");
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) throw UsageError(path + " is not a regular file; a dump is written to a file");
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
    throw UsageError("cannot write " + path + ": the folder " + folder.string() + " does not exist");
  }
}

void SavePrivateDump(const std::string& path, const card::CardImage& image) {
  // The save keeps the mode of the file it replaces: make a new file private first.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool created = fd >= 0;
  if (created) {
    ::close(fd);
  } else if (errno != EEXIST) {
    throw Refused("cannot create " + path + ": " + std::strerror(errno));
  }
  if (const auto saved = card::WriteDumpFile(path, image); !saved) {
    if (created) ::unlink(path.c_str());
    throw Refused(saved.error);
  }
}

}  // namespace tavik::cli
