// mifare acl HEX8 | acl --encode C1C2C3,...: access bytes in words, offline.
#include <iostream>
#include <string>

#include "access_conditions.h"
#include "access_words.h"
#include "cli_error.h"
#include "commands.h"
#include "hex_text.h"

namespace tavik::cli {
namespace {

int RunAcl(const Arguments& args) {
  args.AllowOnly({"--encode"});
  throw UsageError("acl: not yet");
}

}  // namespace

const Command kAclCommand = {
    "acl",
    "decode or build access bytes, offline",
    "Usage: mifare acl HEX8\n"
    "       mifare acl --encode C1C2C3,C1C2C3,C1C2C3,C1C2C3\n",
    RunAcl,
};

}  // namespace tavik::cli
