// mifare dump FILE: the whole card to a 1024-byte .mfd, block 0 first, with
// the keys that worked put into the trailers. Sectors that no key opens are
// left zero in the file and named, never guessed.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "credentials.h"
#include "dump_output.h"
#include "hex_codec.h"
#include "json_writer.h"
#include "number_list.h"
#include "reader_session.h"
#include "sector_trailer.h"

namespace tavik::cli {
namespace {

struct SectorDump {
  std::optional<card::Key> key_a;
  std::optional<card::Key> key_b;
  std::array<bool, card::kBlocksPerSector> read{};

  int BlocksRead() const { return static_cast<int>(std::count(read.begin(), read.end(), true)); }
};

std::optional<card::Key> FindKey(ReaderSession& session, int sector, const std::vector<card::Key>& keys,
                                 card::KeyType type) {
  for (const card::Key& key : keys) {
    if (session.Authenticate(sector, Credential{key, type})) return key;
  }
  return std::nullopt;
}

SectorDump DumpSector(ReaderSession& session, int sector, const KeyChoice& keys, card::CardImage& image) {
  SectorDump result;
  // Key B first, so that the reads below start authenticated with key A.
  if (keys.UsesType(card::KeyType::B)) result.key_b = FindKey(session, sector, keys.keys, card::KeyType::B);
  if (keys.UsesType(card::KeyType::A)) result.key_a = FindKey(session, sector, keys.keys, card::KeyType::A);

  std::vector<Credential> found;
  if (result.key_a) found.push_back({*result.key_a, card::KeyType::A});
  if (result.key_b) found.push_back({*result.key_b, card::KeyType::B});
  for (int i = 0; i < card::kBlocksPerSector; ++i) {
    const int block = sector * card::kBlocksPerSector + i;
    card::Block data{};
    if (!found.empty() && session.Run(sector, found, [&] { return session.Read(block, data); }).done) {
      std::copy(data.begin(), data.end(), image.begin() + block * card::kBlockSize);
      result.read[static_cast<std::size_t>(i)] = true;
    }
  }
  // Key A never reads back; key B reads as zeros where it is hidden.
  const auto at = image.begin() + card::TrailerOf(sector) * card::kBlockSize;
  card::Block read{};
  std::copy_n(at, card::kBlockSize, read.begin());
  const card::Block trailer = card::MakeTrailer(result.key_a.value_or(card::KeyAOf(read)), card::AccessBytesOf(read),
                                                result.key_b.value_or(card::KeyBOf(read)));
  std::copy(trailer.begin(), trailer.end(), at);
  return result;
}

int RunDump(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--key", "--keys", "--key-type", "--json"});
  args.ExpectPositionals(1, 1, "FILE (the dump to write)");
  const std::string path = args.positionals[0];
  const KeyChoice keys = KeyChoiceFrom(args);
  CheckDumpTarget(path);
  const bool progress = ::isatty(STDERR_FILENO) == 1;

  ReaderSession session(PortChoiceFrom(args));
  const CardIdentity card = session.SelectCard();
  card::CardImage image{};
  std::vector<SectorDump> sectors;
  for (int sector = 0; sector < card::kSectorCount; ++sector) {
    sectors.push_back(DumpSector(session, sector, keys, image));
    if (progress) {
      const SectorDump& s = sectors.back();
      std::cerr << "sector " << (sector < 10 ? " " : "") << sector << ": " << s.BlocksRead() << " of 4 blocks read"
                << (s.key_a ? ", key A found" : ", key A unknown") << (s.key_b ? ", key B found" : ", key B unknown")
                << '\n';
    }
  }
  SavePrivateDump(path, image);

  std::vector<int> complete, partial, unread;
  for (int sector = 0; sector < card::kSectorCount; ++sector) {
    const int n = sectors[static_cast<std::size_t>(sector)].BlocksRead();
    (n == card::kBlocksPerSector ? complete : n == 0 ? unread : partial).push_back(sector);
  }
  if (args.Has("--json")) {
    JsonWriter json(std::cout);
    json.BeginObject();
    json.Key("file").String(path);
    json.Key("uid").String(card::HexText(card.uid));
    json.Key("complete").Bool(complete.size() == card::kSectorCount);
    json.Key("sectors").BeginArray();
    for (int sector = 0; sector < card::kSectorCount; ++sector) {
      const SectorDump& s = sectors[static_cast<std::size_t>(sector)];
      json.BeginObject();
      json.Key("sector").Number(sector);
      json.Key("blocks_read").BeginArray();
      for (int i = 0; i < card::kBlocksPerSector; ++i) {
        if (s.read[static_cast<std::size_t>(i)]) json.Number(sector * card::kBlocksPerSector + i);
      }
      json.EndArray();
      json.Key("key_a_found").Bool(s.key_a.has_value());
      json.Key("key_b_found").Bool(s.key_b.has_value());
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.Finish();
  } else {
    std::cout << "Card " << card::HexText(card.uid) << " dumped to " << path << ": " << complete.size() << " of 16 sectors read\n";
    if (!partial.empty()) std::cout << "Sectors read in part: " << ListOf(partial) << '\n';
    if (!unread.empty()) std::cout << "Sectors not read (no key given could read them; left zero in the file): " << ListOf(unread) << '\n';
  }
  if (complete.size() == card::kSectorCount) return kExitOk;
  std::cerr << "mifare: the dump is incomplete: " << (unread.empty() ? "" : "sectors not read: " + ListOf(unread))
            << (unread.empty() || partial.empty() ? "" : "; ")
            << (partial.empty() ? "" : "sectors read in part: " + ListOf(partial)) << '\n';
  return kExitRefused;
}

}  // namespace

const Command kDumpCommand = {
    "dump",
    "save the whole card to a 1024-byte .mfd file",
    "Usage: mifare dump FILE [OPTIONS]\n"
    "\n"
    "Reads all 64 blocks into FILE (1024 bytes, block 0 first: the .mfd layout\n"
    "the field's tools share). For each sector every key is tried as key A and\n"
    "as key B; the keys that worked go into the sector's trailer in the file,\n"
    "since the card never shows key A. A sector that no key opens is left zero\n"
    "in the file and named (exit status 1, the file is still written).\n"
    "The file holds keys: a new file is created readable by you alone (0600),\n"
    "and it is replaced whole, never left half written.\n"
    "Progress goes to standard error, a line a sector, when it is a terminal.\n"
    "\n"
    "  --json          a JSON summary on standard output\n"
    "\n" MIFARE_KEY_HELP "\n" MIFARE_PORT_HELP,
    RunDump,
};

}  // namespace tavik::cli
