// Reading a small input file whole, without ever blocking on it: a FIFO
// with no writer or a device would hang an open or a read, so only regular
// files are read, and pipes where the caller accepts them.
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
//
// With pipes accepted, a pipe or FIFO is read to its end too (a key file
// given as `<(decrypt keys)` never touches the disk). Its open never waits;
// without a writer the read ends at once, empty; a writer that neither
// writes nor closes is waited for, as any reader of a pipe does.
enum class Pipes : bool { kRefused, kAccepted };
Result<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit, std::string_view kind,
                                    std::string_view open_failure, Pipes pipes = Pipes::kRefused);

}  // namespace tavik::card
