// mifare keys SECTOR --new-a HEX --new-b HEX: the window's key change (both
// keys, access bits back to the transport configuration), verified.
#include <iostream>
#include <string>

#include "block_writer.h"
#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "credentials.h"
#include "reader_session.h"
#include "sector_trailer.h"

namespace tavik::cli {
namespace {

// Flow: parse the sector and both new keys, gather the current credentials, change the keys
// through the session, then verify the trailer independently.
int RunKeys(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--key", "--keys", "--key-type", "--new-a", "--new-b"});
  args.ExpectPositionals(1, 1, "SECTOR (0 to 15)");
  // The sector must lie between 0 and kSectorCount - 1. An out-of-range number is rejected before
  // any card access.
  const int sector = ParseIntInRange(args.positionals[0], 0, card::kSectorCount - 1, "sector");
  const auto new_a_text = args.Value("--new-a");
  const auto new_b_text = args.Value("--new-b");
  // Both new keys are required together. Giving only one is a usage error raised before the port
  // is opened.
  if (!new_a_text || !new_b_text) throw UsageError("mifare keys: give both --new-a HEX12 and --new-b HEX12");
  const card::Key new_a = ParseKeyArgument(*new_a_text, "--new-a");
  const card::Key new_b = ParseKeyArgument(*new_b_text, "--new-b");
  // These are the sector's current keys, used to authenticate for the change, not the new ones.
  const std::vector<Credential> credentials = CredentialsFrom(args);

  ReaderSession session(PortChoiceFrom(args));
  session.SelectCard();
  // The SetKeys call is passed to Run as a lambda, together with the sector and the current
  // credentials. Its outcome's done field decides whether the change counts as made.
  const SectorOutcome changed = session.Run(sector, credentials, [&] { return session.SetKeys(sector, new_a, new_b); });
  // When the change is not done, the outcome is turned into a readable reason, and nothing further
  // is attempted.
  if (!changed.done) throw Refused(ReaderSession::DescribeOutcome(changed, sector, "change the keys"));
  // What the library's key change writes: the new keys around the transport access bytes.
  const card::Block trailer = card::MakeTrailer(new_a, card::kTransportAccessBytes, new_b);
  // The write is not trusted on its own. VerifyTrailer checks the card against the trailer
  // expected from the new keys, and any error text it returns is raised as a refusal.
  if (const auto error = VerifyTrailer(session, sector, trailer)) throw Refused(*error);
  // The printed access bytes are a literal string, not derived from card::kTransportAccessBytes. A
  // change to one needs the same change to the other.
  std::cout << "Sector " << sector << ": keys changed and verified; access bits FF078069 (transport configuration)\n";
  return kExitOk;
}

}  // namespace

// The help text warns that the --key and --keys options give the current keys. The new keys come
// only from --new-a and --new-b.
const Command kKeysCommand = {
    "keys",
    "change a sector's keys (access bits back to transport)",
    "Usage: mifare keys SECTOR --new-a HEX12 --new-b HEX12 [OPTIONS]\n"
    "\n"
    "Writes SECTOR's trailer (0 to 15) with the new key A and key B and the\n"
    "transport access bits FF 07 80 69, as the window's key change does: any\n"
    "other access conditions of the sector are replaced. --key/--keys give the\n"
    "sector's CURRENT keys. The change is verified by authenticating with the\n"
    "new key A and reading the trailer back.\n"
    "Keep the new keys: a sector whose keys are lost cannot be opened again.\n"
    "\n"
    "  --new-a HEX12   the new key A\n"
    "  --new-b HEX12   the new key B\n"
    "\n" MIFARE_KEY_HELP "\n" MIFARE_PORT_HELP,
    RunKeys,
};

}  // namespace tavik::cli
