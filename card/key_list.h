// Keys as text: one key, a key file, and the well-known public default keys.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "card_image.h"
#include "parse_result.h"

namespace tavik::card {

// 12 hexadecimal digits (separators as in hex_codec.h).
Result<Key> ParseKey(std::string_view text);

// The text of a key file: one key a line; blank lines and everything from '#'
// to the end of a line are ignored, as is whitespace around a key. A key
// given twice is kept once, where it first stands. A bad line is refused
// with its line number only: the file holds secrets, so no message repeats
// its content. A file without any key is refused too. A UTF-8 byte-order
// mark at the start, as some editors write, is skipped.
Result<std::vector<Key>> ParseKeyList(std::string_view text);
// Reads a key file (a regular file of at most 1 MiB; a FIFO or a device is
// refused rather than waited on) and parses it as above; messages start
// with the path.
Result<std::vector<Key>> ReadKeyFile(const std::filesystem::path& path);

// Keys to try when the user gives none: the transport key first, then the
// public factory and vendor defaults that every tool of the field tries.
const std::vector<Key>& DefaultKeys();

}  // namespace tavik::card
