#include "block_writer.h"

#include <algorithm>

#include "access_conditions.h"
#include "access_text.h"
#include "hex_codec.h"
#include "sector_trailer.h"

namespace tavik::cli {

std::optional<std::string> VerifyTrailer(ReaderSession& session, int sector, const card::Block& written) {
  const int block = card::TrailerOf(sector);
  const Credential new_a{card::KeyAOf(written), card::KeyType::A};
  const Credential new_b{card::KeyBOf(written), card::KeyType::B};
  std::optional<Credential> used;
  if (session.Authenticate(sector, new_a)) {
    used = new_a;
  } else if (session.Authenticate(sector, new_b)) {
    used = new_b;
  } else {
    return "block " + std::to_string(block) + " was written but the card accepts neither of its new keys";
  }
  card::Block back{};
  if (session.Read(block, back) != 0) {
    return "block " + std::to_string(block) + " was written but cannot be read back with its new key " +
           KeyTypeName(used->type);
  }
  // Key A always reads as zeros; key B only where the new conditions show it.
  bool same = card::AccessBytesOf(back) == card::AccessBytesOf(written);
  const auto codes = card::DecodeAccessBits(&written[card::kTrailerAccess]);
  if (codes && card::TrailerAllowsRead((*codes)[3], card::TrailerPart::kKeyB, used->type)) {
    same = same && card::KeyBOf(back) == card::KeyBOf(written);
  }
  if (!same) return "block " + std::to_string(block) + " reads back differently: " + card::HexText(back);
  return std::nullopt;
}

std::optional<std::string> WriteRefusal(int block, const card::Block& data) {
  if (block == 0) return "block 0 holds the card's UID and manufacturer data; it is never written";
  if (!card::IsTrailer(block)) return std::nullopt;
  if (const auto access = card::DecodeTrailerAccess(data); !access) {
    return "refused to write block " + std::to_string(block) + ": " + access.error +
           "; written, these access bits would lock sector " + std::to_string(card::SectorOf(block)) + " for ever";
  }
  return std::nullopt;
}

std::optional<std::string> ZeroKeyANote(int block, const card::Block& data) {
  const card::Key key_a = card::KeyAOf(data);
  if (!card::IsTrailer(block) || std::any_of(key_a.begin(), key_a.end(), [](std::uint8_t b) { return b != 0; })) {
    return std::nullopt;
  }
  return "note: block " + std::to_string(block) + " sets key A of sector " + std::to_string(card::SectorOf(block)) +
         " to 000000000000 (a trailer read from the card shows key A as zeros)";
}

std::optional<std::string> WriteVerified(ReaderSession& session, int block, const card::Block& data,
                                         const std::vector<Credential>& credentials) {
  if (auto refusal = WriteRefusal(block, data)) return refusal;
  const int sector = card::SectorOf(block);
  const SectorOutcome written = session.Run(sector, credentials, [&] { return session.Write(block, data); });
  if (!written.done) return ReaderSession::DescribeOutcome(written, sector, "write block " + std::to_string(block));
  if (card::IsTrailer(block)) return VerifyTrailer(session, sector, data);

  card::Block back{};
  const SectorOutcome read = session.Run(sector, credentials, [&] { return session.Read(block, back); });
  if (!read.done) {
    return "block " + std::to_string(block) + " was written but " +
           ReaderSession::DescribeOutcome(read, sector, "read it back");
  }
  if (back != data) return "block " + std::to_string(block) + " reads back differently: " + card::HexText(back);
  return std::nullopt;
}

}  // namespace tavik::cli
