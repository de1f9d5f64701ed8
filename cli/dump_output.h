// Saving a dump: the card's keys are in it, so a new file is created private
// (mode 0600) and the card library replaces it atomically.
#pragma once

#include <string>

#include "card_image.h"

namespace tavik::cli {

// Before the card is read: a usage error for a FILE that can never hold the
// dump (empty, a device, a FIFO or a directory, or in a folder that does
// not exist), so that no card is read for nothing.
void CheckDumpTarget(const std::string& path);

// Throws a refusal when the file cannot be written; an existing file keeps its mode.
void SavePrivateDump(const std::string& path, const card::CardImage& image);

}  // namespace tavik::cli
