// Reading a small input file whole, without ever blocking on it: a FIFO
// with no writer or a device would hang an open or a read, so only regular
// files are read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "parse_result.h"

namespace tavik::card {

// At most `limit` + 1 bytes of `path`, so that the caller can tell a file
// that is too large. `kind` names what the file should be ("card dump");
// errors are "is a directory, not a <kind>", "is a FIFO, not a <kind>" (a
// device, a socket), or `open_failure` followed by the system's reason.
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string_view kind,
                                    std::string_view open_failure);

}  // namespace tavik::card
