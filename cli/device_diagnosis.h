// Why a serial device cannot be opened. The library only says that an open
// failed; the tool looks at the path itself to tell the user what to do.
#pragma once

#include <string>

namespace tavik::cli {

// A sentence about `path` after the library refused to open it: missing,
// not a character device, no permission (with the dialout group), held by
// another process, or present and free but no reader answered on it.
std::string DiagnoseDevice(const std::string& path);

}  // namespace tavik::cli
