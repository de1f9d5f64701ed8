// mifare restore FILE: writes a dump's data blocks back and verifies each;
// trailers only with --trailers and only with consistent access bits; never
// block 0.
#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "access_conditions.h"
#include "block_writer.h"
#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "credentials.h"
#include "dump_file.h"
#include "hex_codec.h"
#include "input_check.h"
#include "number_list.h"
#include "reader_session.h"
#include "sector_trailer.h"

namespace tavik::cli {
namespace {

card::Block BlockOf(const card::CardImage& image, int block) {
  card::Block data{};
  std::copy_n(image.begin() + block * card::kBlockSize, card::kBlockSize, data.begin());
  return data;
}

// The keys the dump found for the sector, as its trailer in the file holds them.
std::vector<Credential> DumpCredentials(const card::Block& trailer, const KeyChoice& keys) {
  std::vector<Credential> credentials;
  if (keys.UsesType(card::KeyType::A)) credentials.push_back({card::KeyAOf(trailer), card::KeyType::A});
  if (keys.UsesType(card::KeyType::B)) credentials.push_back({card::KeyBOf(trailer), card::KeyType::B});
  return credentials;
}

// Where the dump's own keys still open the sector, they alone write it: a
// data block they cannot write is one they could not read (on this card a
// key that may write a block may also read it), so the file holds zeros for
// it, not the card's data, and it must fail rather than be zeroed by another
// key. Where they do not open it (another card, or keys changed since), the
// keys given, or the public defaults, take over.
std::vector<Credential> CredentialsFor(ReaderSession& session, int sector, const card::Block& trailer,
                                       const KeyChoice& keys) {
  std::vector<Credential> credentials = DumpCredentials(trailer, keys);
  for (const Credential& c : credentials) {
    if (session.Authenticate(sector, c)) return credentials;
  }
  for (const Credential& c : keys.Credentials()) credentials.push_back(c);
  return credentials;
}

// A dump holds zeros for a key it did not find, as the card shows a hidden
// key. Written back, such a trailer would replace the card's real key with
// zeros; it is written only where zeros is the key that opens the sector now.
std::optional<std::string> UnknownKeyRefusal(ReaderSession& session, int sector, const card::Block& trailer) {
  const auto zeros = [](const card::Key& key) {
    return std::all_of(key.begin(), key.end(), [](std::uint8_t b) { return b == 0; });
  };
  const auto codes = card::DecodeAccessBits(&trailer[card::kTrailerAccess]);
  const bool key_b_hidden = codes && !card::KeyBReadable((*codes)[3]);
  std::string unknown;
  if (zeros(card::KeyAOf(trailer)) && !session.Authenticate(sector, {card::KeyAOf(trailer), card::KeyType::A})) {
    unknown = "key A";
  } else if (key_b_hidden && zeros(card::KeyBOf(trailer)) &&
             !session.Authenticate(sector, {card::KeyBOf(trailer), card::KeyType::B})) {
    unknown = "key B";
  }
  if (unknown.empty()) return std::nullopt;
  return "block " + std::to_string(card::TrailerOf(sector)) + " not restored: the dump does not hold " + unknown +
         " of sector " + std::to_string(sector) + " (zeros in the file, and 000000000000 does not open the sector); " +
         "written, it would replace the card's " + unknown + " with zeros";
}

int RunRestore(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--key", "--keys", "--key-type", "--trailers"});
  args.ExpectPositionals(1, 1, "FILE (the dump to write back)");
  const std::string path = args.positionals[0];
  const bool trailers = args.Has("--trailers");
  const card::CardImage image = Required(card::ReadDumpFile(path), "");
  const KeyChoice keys = KeyChoiceFrom(args);

  // A sector whose access bits in the file are not valid was not read when
  // it was dumped (its blocks are zeros, not the card's): leave it alone.
  std::vector<int> skipped;
  std::vector<int> broken;  // skipped too: access bits set wrong in the file
  for (int sector = 0; sector < card::kSectorCount; ++sector) {
    const card::Block trailer = BlockOf(image, card::TrailerOf(sector));
    if (card::DecodeAccessBits(&trailer[card::kTrailerAccess])) continue;
    const bool never_read = std::all_of(&trailer[card::kTrailerAccess], &trailer[card::kTrailerAccess + 3],
                                        [](std::uint8_t b) { return b == 0; });
    // Access bits that someone set wrong: nothing is written before every
    // trailer has passed the check.
    if (trailers && !never_read) throw UsageError(*WriteRefusal(card::TrailerOf(sector), trailer));
    skipped.push_back(sector);
    if (!never_read) broken.push_back(sector);
  }

  ReaderSession session(PortChoiceFrom(args));
  const CardIdentity card = session.SelectCard();
  if (!std::equal(card.uid.begin(), card.uid.end(), image.begin())) {
    std::cerr << "mifare: note: the dump is of card " << card::HexText(std::span(image.data(), 4)) << ", this card is "
              << card::HexText(card.uid) << " (block 0 is never written)\n";
  }
  int written = 0;
  std::vector<int> failed;
  int current = 0;  // the block being restored when the reader or the card went away
  try {
    for (int sector = 0; sector < card::kSectorCount; ++sector) {
      if (std::find(skipped.begin(), skipped.end(), sector) != skipped.end()) continue;
      current = sector * card::kBlocksPerSector;
      const std::vector<Credential> credentials =
          CredentialsFor(session, sector, BlockOf(image, card::TrailerOf(sector)), keys);
      // The trailer last: it may change the keys the data blocks need.
      for (int i = 0; i < card::kBlocksPerSector; ++i) {
        const int block = sector * card::kBlocksPerSector + i;
        current = block;
        if (block == 0 || (card::IsTrailer(block) && !trailers)) continue;
        std::optional<std::string> error;
        if (card::IsTrailer(block)) error = UnknownKeyRefusal(session, sector, BlockOf(image, block));
        if (!error) error = WriteVerified(session, block, BlockOf(image, block), credentials);
        if (error) {
          std::cerr << "mifare: " << *error << '\n';
          failed.push_back(block);
        } else {
          ++written;
        }
      }
    }
  } catch (const CliError& error) {
    // The card now holds the dump up to here: say how far it came.
    throw Refused(std::string(error.what()) + "; restore stopped at block " + std::to_string(current) + ", after " +
                  std::to_string(written) + " blocks restored: that block and the ones after it are not restored");
  }
  std::cout << "Restored " << written << " blocks from " << path << " to card " << card::HexText(card.uid)
            << (trailers ? " (data blocks and trailers)" : " (data blocks; trailers left as they were)") << '\n';
  std::vector<int> unread;
  std::copy_if(skipped.begin(), skipped.end(), std::back_inserter(unread),
               [&](int s) { return std::find(broken.begin(), broken.end(), s) == broken.end(); });
  if (!unread.empty()) {
    std::cout << "Sectors skipped (the dump holds no valid access bits for them: not read when dumped): "
              << ListOf(unread) << '\n';
  }
  if (!broken.empty()) {
    std::cout << "Sectors skipped (their access bits in the dump disagree with their inverted copies): "
              << ListOf(broken) << '\n';
  }
  if (failed.empty()) return kExitOk;
  std::cerr << "mifare: blocks not restored: " << ListOf(failed) << '\n';
  return kExitRefused;
}

}  // namespace

const Command kRestoreCommand = {
    "restore",
    "write a dump's data blocks back to the card, verifying each",
    "Usage: mifare restore FILE [--trailers] [OPTIONS]\n"
    "\n"
    "Writes the data blocks of FILE (a 1024-byte .mfd dump) to the card and reads\n"
    "each back. Block 0 (UID and manufacturer data) is never written. Each\n"
    "sector is opened with the keys in the dump's own trailer; only where they\n"
    "no longer open it are the keys given (or the public defaults) tried, so a\n"
    "block the dump could not read is reported, never overwritten with zeros.\n"
    "A sector whose trailer in the file holds no valid access bits (a dump leaves\n"
    "a sector it could not read all zero) is skipped and named, rather than\n"
    "overwritten with zeros.\n"
    "Blocks that fail are named on standard error and give exit status 1.\n"
    "\n"
    "  --trailers      also write the sector trailers (keys and access bits),\n"
    "                  each after its sector's data blocks, and verify each with\n"
    "                  its new keys. A trailer whose key the dump did not find\n"
    "                  (zeros in the file) is not written unless zeros is the\n"
    "                  sector's key now: it would replace the card's key.\n"
    "                  A trailer whose access bits disagree with their inverted\n"
    "                  copies (other than the all-zero trailer of a sector not\n"
    "                  read) stops the restore before anything is written (exit\n"
    "                  status 2).\n"
    "\n" MIFARE_KEY_HELP "\n" MIFARE_PORT_HELP,
    RunRestore,
};

}  // namespace tavik::cli
