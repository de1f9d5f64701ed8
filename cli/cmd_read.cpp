// mifare read SECTOR | read --block N: blocks in hexadecimal and ASCII, the
// trailer decoded.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "block_report.h"
#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "credentials.h"
#include "hex_codec.h"
#include "json_writer.h"
#include "reader_session.h"

namespace tavik::cli {
namespace {

// Each block tried gets one result. When the read succeeded, data and credential are set together.
// Otherwise error holds the described outcome and data stays empty.
struct BlockRead {
  int block = 0;
  std::optional<card::Block> data;
  std::optional<Credential> credential;
  std::string error;
};

// Either one block (--block) or a whole sector (one positional) is read. Each block is read
// separately, so a sector can come out partly read.
int RunRead(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--key", "--keys", "--key-type", "--block", "--json"});
  std::vector<int> blocks;
  int sector = 0;
  // In --block mode no positional is allowed, and the sector is derived from the block for
  // authentication and the trailer report.
  if (const auto block = args.Value("--block")) {
    args.ExpectPositionals(0, 0, "");
    const int n = ParseIntInRange(*block, 0, card::kBlockCount - 1, "block");
    sector = card::SectorOf(n);
    blocks.push_back(n);
  } else {
    args.ExpectPositionals(1, 1, "SECTOR (0 to 15) or --block N");
    sector = ParseIntInRange(args.positionals[0], 0, card::kSectorCount - 1, "sector");
    // With four blocks per sector, sector 2 gives blocks 8, 9, 10 and 11.
    for (int i = 0; i < card::kBlocksPerSector; ++i) blocks.push_back(sector * card::kBlocksPerSector + i);
  }
  const std::vector<Credential> credentials = CredentialsFrom(args);

  ReaderSession session(PortChoiceFrom(args));
  const CardIdentity card = session.SelectCard();
  std::vector<BlockRead> reads;
  bool all_read = true;
  bool opened = false;  // some key authenticated the sector
  // Each block goes through its own Run call. A block one key can read is shown even when another
  // block of the same sector refuses every key.
  for (const int block : blocks) {
    BlockRead read{block, std::nullopt, std::nullopt, {}};
    // The buffer starts zeroed and is copied into the result only when the read is done. Failed
    // reads never expose it.
    card::Block data{};
    const SectorOutcome outcome = session.Run(sector, credentials, [&] { return session.Read(block, data); });
    // This records across all blocks whether any key authenticated at all. It tells "no key opens
    // the sector" apart from "the key opens it but may not read this block".
    opened = opened || outcome.authenticated;
    if (outcome.done) {
      read.data = data;
      read.credential = outcome.credential;
    } else {
      read.error = ReaderSession::DescribeOutcome(outcome, sector, "read block " + std::to_string(block));
      all_read = false;
    }
    reads.push_back(read);
  }

  if (args.Has("--json")) {
    JsonWriter json(std::cout);
    json.BeginObject();
    json.Key("uid").String(card::HexText(card.uid));
    json.Key("sector").Number(sector);
    json.Key("blocks").BeginArray();
    for (const BlockRead& read : reads) {
      if (read.data) {
        json.BeginObject();
        json.Key("block").Number(read.block);
        json.Key("hex").String(card::HexText(*read.data));
        json.Key("ascii").String(card::PrintableText(*read.data));
        // Dereferencing the credential relies on it being assigned in the same branch as data.
        json.Key("key_type").String(KeyTypeName(read.credential->type));
        json.EndObject();
      } else {
        json.BeginObject().Key("block").Number(read.block).Key("error").String(read.error).EndObject();
      }
    }
    json.EndArray();
    // The decoded trailer is added after the blocks array, and only if the trailer block itself
    // was read. A single-block read of a trailer also gets it.
    for (const BlockRead& read : reads) {
      if (read.data && card::IsTrailer(read.block)) {
        json.Key("trailer");
        WriteTrailerJson(json, sector, *read.data);
      }
    }
    json.EndObject();
    json.Finish();
  } else {
    std::cout << "Card " << card::HexText(card.uid) << ", sector " << sector << '\n';
    for (const BlockRead& read : reads) {
      if (read.data) {
        PrintBlockLine(std::cout, read.block, *read.data);
      } else {
        // Block numbers below 10 get a leading space so the lines stay aligned with
        // PrintBlockLine's.
        std::cout << "Block " << (read.block < 10 ? " " : "") << read.block << "  (not read)\n";
      }
    }
    for (const BlockRead& read : reads) {
      if (read.data && card::IsTrailer(read.block)) PrintTrailer(std::cout, sector, *read.data, read.credential->type);
    }
  }
  const bool none_read = std::none_of(reads.begin(), reads.end(), [](const BlockRead& r) { return r.data; });
  // One summary line replaces the per-block errors only when a whole sector was asked for, nothing
  // was read and no key authenticated. A failing --block read always prints its own error, because
  // there is just one result.
  if (none_read && reads.size() > 1 && !opened) {
    std::cerr << "mifare: cannot read sector " << sector << ": no key given authenticates it\n";
  } else {
    for (const BlockRead& read : reads) {
      if (!read.data) std::cerr << "mifare: " << read.error << '\n';
    }
  }
  // Exit is refused if any block failed, even though the readable blocks were already printed.
  return all_read ? kExitOk : kExitRefused;
}

}  // namespace

const Command kReadCommand = {
    "read",
    "show a sector or one block, with the trailer decoded",
    "Usage: mifare read SECTOR [OPTIONS]\n"
    "       mifare read --block N [OPTIONS]\n"
    "\n"
    "Reads the four blocks of SECTOR (0 to 15), or block N (0 to 63), and shows\n"
    "each in hexadecimal and printable ASCII. A sector trailer is decoded into\n"
    "key A (never readable: shown as zeros), the access bits with their check,\n"
    "key B, and each block's access conditions in words.\n"
    "Blocks that no key can read are named on standard error (exit status 1).\n"
    "\n"
    "  --json          one JSON object on standard output\n"
    "\n" MIFARE_KEY_HELP "\n" MIFARE_PORT_HELP,
    RunRead,
};

}  // namespace tavik::cli
