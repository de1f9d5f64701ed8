// Writing blocks safely: never block 0, never a trailer whose access bits
// disagree with their inverted copies, and every write read back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "card_image.h"
#include "credentials.h"
#include "reader_session.h"

namespace tavik::cli {

// Why `data` must not be written to `block`, or none. Block 0 (the
// manufacturer block) is never written; a trailer's access bits must agree
// with their inverted copies, or the sector would be locked for ever.
std::optional<std::string> WriteRefusal(int block, const card::Block& data);

// A warning before a trailer with key A all zeros is written: the card shows
// key A as zeros when a trailer is read, so such a trailer usually comes from
// a read or a dump that did not know the key, and the sector's key A becomes
// 000000000000. None for other blocks.
std::optional<std::string> ZeroKeyANote(int block, const card::Block& data);

// Writes `data` to `block` with the first credential that may, then reads it
// back. For a trailer the read-back authenticates with the new key A (or key
// B) and compares the access bytes, and key B where the card shows it.
// Returns the error, or none when the block holds `data`.
std::optional<std::string> WriteVerified(ReaderSession& session, int block, const card::Block& data,
                                         const std::vector<Credential>& credentials);

// Reads back a trailer just written: authenticates with its new key A (or
// key B), compares the access bytes, and key B where the card shows it.
std::optional<std::string> VerifyTrailer(ReaderSession& session, int sector, const card::Block& written);

}  // namespace tavik::cli
