// The subcommands of `mifare`, one file each; main() dispatches on the name.
#pragma once

#include <string_view>

#include "arguments.h"

namespace tavik::cli {

struct Command {
  std::string_view name;
  std::string_view summary;  // one line for `mifare --help`
  std::string_view help;     // the whole text of `mifare NAME --help`
  int (*run)(const Arguments& args);
};

extern const Command kInfoCommand;
extern const Command kReadCommand;
extern const Command kWriteCommand;
extern const Command kDumpCommand;
extern const Command kRestoreCommand;
extern const Command kValueCommand;
extern const Command kKeysCommand;
extern const Command kAclCommand;

// Help paragraphs that several subcommands share.
#define MIFARE_PORT_HELP                                                          \
  "Port:\n"                                                                       \
  "  --port N        the library's port N (COM N+1: $TAVIK_COM<N+1> when set,\n" \
  "                  else /dev/ttyS<N>)\n"                                        \
  "  --port auto     search ports 0 to 9 for a reader (the default)\n"           \
  "  --device PATH   the reader's serial device, e.g. /dev/ttyUSB0\n"

#define MIFARE_KEY_HELP                                                                   \
  "Keys (12 hexadecimal digits each):\n"                                                  \
  "  --key HEX12     a key to try; may be given more than once\n"                         \
  "  --keys FILE     keys to try, one a line, '#' starts a comment (keeps them out\n"     \
  "                  of the process list); a pipe too, e.g. --keys <(gpg -d k.gpg)\n"     \
  "  --key-type A|B  use only key A or only key B (default: every key as key A,\n"        \
  "                  then every key as key B)\n"                                          \
  "  Without --key or --keys the well-known public default keys are tried,\n"            \
  "  the transport key FFFFFFFFFFFF first.\n"

}  // namespace tavik::cli
