// Card dump files: the 1024 bytes of the card, block 0 first (.mfd layout).
#pragma once

#include <filesystem>

#include "card_image.h"

namespace tavik::card {

// Throws std::runtime_error with a readable message when the file is
// missing, unreadable or not exactly 1024 bytes.
CardImage LoadDumpFile(const std::filesystem::path& path);
// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so the file always holds either the old card or the new one.
void SaveDumpFile(const std::filesystem::path& path, const CardImage& image);

}  // namespace tavik::card
