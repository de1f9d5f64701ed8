#include <cstdint>
#include <cstdlib>
#include <string>

#include "port.h"

namespace tavik {

std::string DeviceForPort(int port_number) {
  // Widen first: COM n+1 must not overflow for the largest int.
  const std::int64_t com = static_cast<std::int64_t>(port_number) + 1;
#if defined(_WIN32)
  // Windows maps COM names to devices itself (and Wine through its registry).
  return "COM" + std::to_string(com);
#else
  const std::string variable = "TAVIK_COM" + std::to_string(com);
  if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0') {
    return mapped;
  }
  return "/dev/ttyS" + std::to_string(com - 1);
#endif
}

}  // namespace tavik
