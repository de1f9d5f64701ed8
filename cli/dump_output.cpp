#include "dump_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli_error.h"
#include "dump_file.h"

namespace tavik::cli {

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
