/*
 * Points the library's ten ports, TAVIK_COM1 to TAVIK_COM10, at given terminal paths through the
 * environment, overwriting earlier values, and holds port 0 open from construction until
 * destruction.
 */
#include "library_port.h"

#include <cstdlib>

#include "TavikMifare32.h"

namespace tavik::bench {

void MapPorts(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < 10; ++i) {
    const std::string name = "TAVIK_COM" + std::to_string(i + 1);
    const std::string value = i < paths.size() && !paths[i].empty() ? paths[i] : "/nonexistent/tty";
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

LibraryPort::LibraryPort(const std::string& path) {
  MapPorts({path});
  open_ = OpenComPort(0) == 0;
}

LibraryPort::~LibraryPort() { CloseComPort(); }

}  // namespace tavik::bench
