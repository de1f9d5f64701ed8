// mifare write --block N HEX: one block, read back to verify.
#include <iostream>
#include <string>

#include "block_writer.h"
#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "credentials.h"
#include "hex_codec.h"
#include "input_check.h"
#include "reader_session.h"

namespace tavik::cli {
namespace {

// Every input check comes before the reader session is opened, so a usage error never touches the
// card.
int RunWrite(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--key", "--keys", "--key-type", "--block", "--trailer"});
  const auto block_text = args.Value("--block");
  // The block comes only from --block. The single positional is the data.
  if (!block_text) throw UsageError("mifare write: give the block with --block N (see mifare write --help)");
  args.ExpectPositionals(1, 1, "the block's 32 hexadecimal digits");
  const int block = ParseIntInRange(*block_text, 0, card::kBlockCount - 1, "block");
  // The data must parse to exactly kBlockSize bytes, which is 32 hexadecimal digits as the usage
  // line expects.
  const card::Block data = Required(card::ParseHexArray<card::kBlockSize>(args.positionals[0]), "the block's data");
  // A trailer requires --trailer, and --trailer requires a trailer. Each mismatch is a usage
  // error.
  if (card::IsTrailer(block) && !args.Has("--trailer")) {
    throw UsageError("block " + std::to_string(block) + " is the trailer of sector " +
                     std::to_string(card::SectorOf(block)) +
                     " (keys and access bits); add --trailer to write it");
  }
  if (!card::IsTrailer(block) && args.Has("--trailer")) {
    throw UsageError("block " + std::to_string(block) + " is not a sector trailer; --trailer is only for blocks 3, 7, ... 63");
  }
  // Any refusal WriteRefusal gives for this block and data stops the command before the port is
  // opened.
  if (const auto refusal = WriteRefusal(block, data)) throw UsageError(*refusal);
  const std::vector<Credential> credentials = CredentialsFrom(args);

  ReaderSession session(PortChoiceFrom(args));
  session.SelectCard();
  // The key A note is printed to standard error only and does not stop the write.
  if (const auto note = ZeroKeyANote(block, data)) std::cerr << "mifare: " << *note << '\n';
  // WriteVerified returns error text when the write or its read-back does not succeed, and nothing
  // otherwise. Success is printed only after it returns nothing.
  if (const auto error = WriteVerified(session, block, data, credentials)) throw Refused(*error);
  std::cout << "Block " << block << " written and verified: " << card::HexText(data) << '\n';
  return kExitOk;
}

}  // namespace

// The help text states the allowed blocks as 1 to 63 and the trailer block numbers as 3, 7, and so
// on up to 63.
const Command kWriteCommand = {
    "write",
    "write one block and read it back",
    "Usage: mifare write --block N HEX32 [--trailer] [OPTIONS]\n"
    "\n"
    "Writes the 16 bytes HEX32 (32 hexadecimal digits) to block N (1 to 63) and\n"
    "reads the block back to verify it. Block 0 (UID and manufacturer data) is\n"
    "never written. A sector trailer (blocks 3, 7, ... 63) is written only with\n"
    "--trailer, and never with access bits whose inverted copies disagree: the\n"
    "card would lock the sector for ever. A trailer is verified by\n"
    "authenticating with its new key A (or key B) and reading it back.\n"
    "\n"
    "  --trailer       allow writing a sector trailer\n"
    "\n" MIFARE_KEY_HELP "\n" MIFARE_PORT_HELP,
    RunWrite,
};

}  // namespace tavik::cli
