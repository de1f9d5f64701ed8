// How blocks and trailers are shown: hexadecimal with printable ASCII, and a
// trailer decoded into key A, access bits, key B and each block's access
// conditions in words. Text for people and JSON for scripts.
#pragma once

#include <ostream>

#include "card_image.h"
#include "json_writer.h"

namespace tavik::cli {

// "Block  4  54 61 ... 20  |Tavik demo card |"
void PrintBlockLine(std::ostream& out, int block, const card::Block& data);

// The trailer of `sector` as read with `read_with` (key A always reads as
// zeros; key B and the access bytes read as zeros where the conditions hide them).
void PrintTrailer(std::ostream& out, int sector, const card::Block& trailer, card::KeyType read_with);

// {"block":N,"hex":"...","ascii":"..."}
void WriteBlockJson(JsonWriter& json, int block, const card::Block& data);
// {"key_a":...,"access_bits":...,"consistent":...,"key_b":...,"key_b_readable":...,"conditions":[...]}
void WriteTrailerJson(JsonWriter& json, int sector, const card::Block& trailer);

}  // namespace tavik::cli
