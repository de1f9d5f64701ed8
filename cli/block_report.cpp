#include "block_report.h"

#include <iomanip>
#include <string>

#include "access_conditions.h"
#include "access_in_words.h"
#include "access_text.h"
#include "hex_codec.h"

namespace tavik::cli {
namespace {

std::span<const std::uint8_t> Part(const card::Block& b, int offset, int size) {
  return std::span<const std::uint8_t>(b).subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

// A block's conditions in words. Block 0 is written once, at the factory:
// its access bits do not make it writable.
std::string BlockWords(int block, std::uint8_t code, std::uint8_t trailer_code) {
  if (card::IsTrailer(block)) return card::TrailerWords(code);
  std::string words = card::DataBlockWords(code, trailer_code);
  if (block == 0) words += "; block 0 (UID and manufacturer data) is read-only whatever its access bits say";
  return words;
}

}  // namespace

void PrintBlockLine(std::ostream& out, int block, const card::Block& data) {
  out << "Block " << std::setw(2) << block << "  " << card::HexText(data, " ") << "  |" << card::PrintableText(data) << "|\n";
}

void PrintTrailer(std::ostream& out, int sector, const card::Block& trailer, card::KeyType read_with) {
  const auto codes = card::DecodeAccessBits(&trailer[card::kTrailerAccess]);
  out << "Trailer of sector " << sector << ":\n";
  out << "  key A        " << card::HexText(Part(trailer, card::kTrailerKeyA, 6)) << "  (never readable: shown as zeros)\n";
  out << "  access bits  " << card::HexText(Part(trailer, card::kTrailerAccess, 4))
      << (codes ? "  (consistent)" : "  (INVALID: " + card::DecodeTrailerAccess(trailer).error + "; the card refuses every access)")
      << '\n';
  out << "  key B        " << card::HexText(Part(trailer, card::kTrailerKeyB, 6));
  if (codes && card::KeyBReadable((*codes)[3])) {
    out << "  (readable: key B is data here, not a key)";
  } else if (codes && !card::TrailerAllowsRead((*codes)[3], card::TrailerPart::kKeyB, read_with)) {
    out << "  (not readable: shown as zeros)";
  }
  out << '\n';
  if (!codes) return;
  for (int i = 0; i < card::kBlocksPerSector; ++i) {
    const int block = sector * card::kBlocksPerSector + i;
    const std::uint8_t code = (*codes)[static_cast<std::size_t>(i)];
    out << "  block " << std::setw(2) << block << " [" << card::CodeText(code) << "]  "
        << BlockWords(block, code, (*codes)[3]) << '\n';
  }
}

void WriteBlockJson(JsonWriter& json, int block, const card::Block& data) {
  json.BeginObject();
  json.Key("block").Number(block);
  json.Key("hex").String(card::HexText(data));
  json.Key("ascii").String(card::PrintableText(data));
  json.EndObject();
}

void WriteTrailerJson(JsonWriter& json, int sector, const card::Block& trailer) {
  const auto codes = card::DecodeAccessBits(&trailer[card::kTrailerAccess]);
  json.BeginObject();
  json.Key("key_a").String(card::HexText(Part(trailer, card::kTrailerKeyA, 6)));
  json.Key("access_bits").String(card::HexText(Part(trailer, card::kTrailerAccess, 4)));
  json.Key("consistent").Bool(codes.has_value());
  json.Key("key_b").String(card::HexText(Part(trailer, card::kTrailerKeyB, 6)));
  if (codes) {
    json.Key("key_b_readable").Bool(card::KeyBReadable((*codes)[3]));
    json.Key("conditions").BeginArray();
    for (int i = 0; i < card::kBlocksPerSector; ++i) {
      const std::uint8_t code = (*codes)[static_cast<std::size_t>(i)];
      json.BeginObject();
      json.Key("block").Number(sector * card::kBlocksPerSector + i);
      json.Key("code").String(card::CodeText(code));
      json.Key("text").String(BlockWords(sector * card::kBlocksPerSector + i, code, (*codes)[3]));
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
}

}  // namespace tavik::cli
