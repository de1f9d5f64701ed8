// Card dump files: the 1024 bytes of the card, block 0 first (.mfd layout).
#pragma once

#include <filesystem>

#include "card_image.h"
#include "parse_result.h"

namespace tavik::card {

// Messages start with the path and say what went wrong. Only a regular file
// is read: a FIFO, a device or a directory is refused at once.
Result<CardImage> ReadDumpFile(const std::filesystem::path& path);
// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so the file always holds either the old card or the new one.
// It replaces only a regular file (through a link, the file it names) and
// keeps its mode; a new file is private (0600), since a dump holds keys.
Result<Done> WriteDumpFile(const std::filesystem::path& path, const CardImage& image);

// The same two, throwing std::runtime_error with the message instead.
CardImage LoadDumpFile(const std::filesystem::path& path);
void SaveDumpFile(const std::filesystem::path& path, const CardImage& image);

}  // namespace tavik::card
