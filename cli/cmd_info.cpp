// mifare info: the reader's information and the card's identity, the facts
// the window's Find Card shows.
#include <iostream>
#include <span>
#include <string>

#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "hex_codec.h"
#include "json_writer.h"
#include "reader_session.h"

namespace tavik::cli {
namespace {

// What the select's answer (SAK) says the card is.
std::string CardKind(std::uint8_t sak) {
  // Each known SAK byte maps to a fixed description: 0x08 gives the 1K text and 0x18 the 4K text.
  // Any other value falls to the default, which shows the byte in hexadecimal through a one-byte
  // span over the parameter.
  switch (sak) {
    case 0x08: return "MIFARE Classic 1K (16 sectors of 4 blocks, 1024 bytes)";
    case 0x09: return "MIFARE Classic Mini (5 sectors; this tool handles 1K cards)";
    case 0x18: return "MIFARE Classic 4K (this tool handles the first 1K)";
    default: return "not a MIFARE Classic 1K card (SAK " + card::HexText(std::span(&sak, 1)) + ")";
  }
}

// The window's texts: the serial last byte first, the type bytes as a
// 32-bit word (two zero bytes, then the second and the first type byte),
// the size byte followed by three zero bytes.
std::string CardNumberText(const card::Uid& uid) {
  // Only the first four UID bytes are used, in reverse order. For example, UID 12 34 56 78 gives
  // the card number text of 78 56 34 12.
  const std::uint8_t reversed[4] = {uid[3], uid[2], uid[1], uid[0]};
  return card::HexText(reversed);
}
std::string CardTypeText(const std::array<std::uint8_t, 2>& atqa) {
  // For example, ATQA bytes 04 00 (first, second) give the word 00 00 00 04.
  const std::uint8_t word[4] = {0, 0, atqa[1], atqa[0]};
  return card::HexText(word);
}
std::string CardSizeText(std::uint8_t sak) {
  // For example, SAK 08 gives the word 08 00 00 00.
  const std::uint8_t word[4] = {sak, 0, 0, 0};
  return card::HexText(word);
}

// The allowed options and the count of positionals (none) are checked before the reader session is
// opened. A wrong command line therefore fails without touching the port.
int RunInfo(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--json"});
  args.ExpectPositionals(0, 0, "");
  ReaderSession session(PortChoiceFrom(args));
  // The reader's record is fetched before the card is selected. Its bytes are shown twice: once as
  // hexadecimal and once as printable text.
  const auto info = session.ReaderInfo();
  // This is bound by reference to what SelectCard returns, so its lifetime follows the session's.
  // The session lives until the function returns.
  const CardIdentity& card = session.SelectCard();

  // The JSON branch returns on its own. It carries the same facts as the text output, with each
  // raw value and its window-style text under separate keys.
  if (args.Has("--json")) {
    JsonWriter json(std::cout);
    json.BeginObject();
    json.Key("port").String(session.PortName());
    json.Key("reader_info").String(card::HexText(info));
    json.Key("reader_info_text").String(card::PrintableText(info));
    json.Key("uid").String(card::HexText(card.uid));
    json.Key("card_number").String(CardNumberText(card.uid));
    json.Key("atqa").String(card::HexText(card.atqa));
    json.Key("card_type").String(CardTypeText(card.atqa));
    json.Key("sak").String(card::HexText(std::span(&card.sak, 1)));
    json.Key("card_size").String(CardSizeText(card.sak));
    json.Key("card").String(CardKind(card.sak));
    json.EndObject();
    json.Finish();
    return kExitOk;
  }
  // The text output puts raw bytes space-separated and follows each with the window-style value in
  // parentheses.
  std::cout << "Port:    " << session.PortName() << '\n'
            << "Reader:  " << card::HexText(info) << "  \"" << card::PrintableText(info) << "\"\n"
            << "UID:     " << card::HexText(card.uid, " ") << "  (card number " << CardNumberText(card.uid) << ")\n"
            << "ATQA:    " << card::HexText(card.atqa, " ") << "  (card type " << CardTypeText(card.atqa) << ")\n"
            << "SAK:     " << card::HexText(std::span(&card.sak, 1)) << "  (card size " << CardSizeText(card.sak) << ")\n"
            << "Card:    " << CardKind(card.sak) << '\n';
  return kExitOk;
}

}  // namespace

// The entry holds the command name, the one-line summary, the full help text (ending in the shared
// port help) and the handler.
const Command kInfoCommand = {
    "info",
    "the reader's information and the card's UID, ATQA and SAK",
    "Usage: mifare info [--json] [PORT OPTIONS]\n"
    "\n"
    "Shows the reader's 13-byte information record, and the card in its field:\n"
    "UID (as received; the card number as the window shows it, last byte first),\n"
    "ATQA (the card type), SAK (the card size) and what kind of card that is.\n"
    "\n"
    "  --json          one JSON object on standard output\n"
    "\n" MIFARE_PORT_HELP,
    RunInfo,
};

}  // namespace tavik::cli
