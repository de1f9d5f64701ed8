// mifare acl HEX8 | acl --encode C1C2C3,...: access bytes and access
// conditions, offline: no reader needed.
#include <iostream>
#include <string>

#include "access_in_words.h"
#include "access_text.h"
#include "cli_error.h"
#include "commands.h"
#include "hex_codec.h"
#include "input_check.h"

namespace tavik::cli {
namespace {

void PrintConditions(const card::DecodedAccess& access) {
  for (int i = 0; i < card::kBlocksPerSector; ++i) {
    const std::uint8_t code = access.codes[static_cast<std::size_t>(i)];
    std::cout << (i == 3 ? "  trailer  [" : "  block " + std::to_string(i) + "  [") << card::CodeText(code) << "]  "
              << (i == 3 ? card::TrailerWords(code) : card::DataBlockWords(code, access.codes[3])) << '\n';
  }
  std::cout << "  general-purpose byte " << card::HexText(std::span(&access.general_purpose, 1)) << '\n';
}

int RunAcl(const Arguments& args) {
  args.AllowOnly({"--encode"});
  if (const auto codes_text = args.Value("--encode")) {
    args.ExpectPositionals(0, 0, "");
    const card::AccessCodes codes = Required(card::ParseAccessCodes(*codes_text), "--encode");
    const card::AccessBytes bytes = card::EncodeAccessBytes(codes);
    std::cout << card::HexText(bytes) << '\n';
    PrintConditions(card::DecodedAccess{codes, bytes[3]});
    return kExitOk;
  }
  args.ExpectPositionals(1, 1, "HEX8 (the four access bytes, e.g. FF078069) or --encode");
  const std::string& text = args.positionals[0];
  const card::DecodedAccess access = Required(card::DecodeAccessHex(text), "");
  std::cout << card::AccessCodesText(access.codes) << '\n';
  PrintConditions(access);
  return kExitOk;
}

}  // namespace

const Command kAclCommand = {
    "acl",
    "decode or build access bytes, offline",
    "Usage: mifare acl HEX8\n"
    "       mifare acl --encode C1C2C3,C1C2C3,C1C2C3,C1C2C3\n"
    "\n"
    "Works offline; no reader is needed.\n"
    "\n"
    "mifare acl HEX8 decodes the four access bytes of a trailer (bytes 6 to 9:\n"
    "three bytes of access bits and the general-purpose byte, e.g. FF078069).\n"
    "It prints the codes C1C2C3 of blocks 0, 1, 2 and the trailer on the first\n"
    "line, then each block's access conditions in words. Bits that disagree\n"
    "with their inverted copies are refused (exit status 2): a trailer holding\n"
    "them would lock its sector for ever.\n"
    "\n"
    "mifare acl --encode CODES builds the access bytes from four codes C1C2C3\n"
    "(blocks 0, 1, 2, trailer), e.g. 000,000,000,001 gives FF078069, the\n"
    "transport configuration. It prints the 8 hexadecimal digits (with the\n"
    "general-purpose byte 69) on the first line, then the conditions in words.\n"
    "\n"
    "  --encode CODES  build access bytes from four codes C1C2C3,C1C2C3,...\n",
    RunAcl,
};

}  // namespace tavik::cli
