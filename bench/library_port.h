// Points the library's ports at chosen terminals and keeps one open for a
// benchmark's run.
#pragma once

#include <string>
#include <vector>

namespace tavik::bench {

// Port n (COMn+1) opens paths[n]; a port beyond the list, or given an empty
// path, names a device that does not exist. All ten ports are set, so
// nothing of the machine's own serial ports is touched.
void MapPorts(const std::vector<std::string>& paths);

// OpenComPort(0) on the given terminal; CloseComPort when it goes.
class LibraryPort {
 public:
  explicit LibraryPort(const std::string& path);
  ~LibraryPort();
  LibraryPort(const LibraryPort&) = delete;
  LibraryPort& operator=(const LibraryPort&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace tavik::bench
