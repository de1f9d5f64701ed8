// mifare: whole-card work and scripting on a serial Mifare reader, through
// the TavikMifare32 library. Results go to standard output, errors to
// standard error; exit status 0 done, 1 refused, 2 bad usage or input.
#include <exception>
#include <iostream>

#include "arguments.h"
#include "cli_error.h"
#include "commands.h"

namespace tavik::cli {
namespace {

const Command* const kCommands[] = {&kInfoCommand,    &kReadCommand,  &kWriteCommand, &kDumpCommand,
                                    &kRestoreCommand, &kValueCommand, &kKeysCommand,  &kAclCommand};

void PrintToolHelp(std::ostream& out) {
  out << "Usage: mifare COMMAND [ARGUMENTS] [OPTIONS]\n"
               "\n"
               "Reads and writes Mifare Classic 1K cards through a serial reader.\n"
               "\n"
               "Commands:\n";
  for (const Command* command : kCommands) {
    out << "  " << command->name << std::string(10 - command->name.size(), ' ') << command->summary << '\n';
  }
  out << "\n"
               "'mifare COMMAND --help' describes each command and its options.\n"
               "\n" MIFARE_PORT_HELP
               "\n"
               "Exit status: 0 done; 1 the reader, the card, the device or a file refused;\n"
               "2 bad usage or input (nothing was sent to the card).\n";
}

int Run(int argc, const char* const* argv) {
  const Arguments args = ParseArguments(argc, argv);
  if (args.command.empty()) {
    if (args.Has("--version")) {
      std::cout << "mifare " << MIFARE_VERSION << '\n';
      return kExitOk;
    }
    if (args.Has("--help")) {
      PrintToolHelp(std::cout);
      return kExitOk;
    }
    PrintToolHelp(std::cerr);
    return kExitUsage;
  }
  for (const Command* command : kCommands) {
    if (command->name != args.command) continue;
    if (args.Has("--help")) {
      std::cout << command->help;
      return kExitOk;
    }
    return command->run(args);
  }
  throw UsageError("unknown command '" + args.command + "' (see mifare --help)");
}

// Output that could not be written (a full disk, a closed pipe) is a
// failure: a script must not take a lost result for a done one.
int CheckedOutput(int status) {
  std::cout.flush();
  if (std::cout || status != kExitOk) return status;
  std::cerr << "mifare: cannot write to standard output\n";
  return kExitRefused;
}

}  // namespace
}  // namespace tavik::cli

int main(int argc, char** argv) {
  try {
    return tavik::cli::CheckedOutput(tavik::cli::Run(argc, argv));
  } catch (const tavik::cli::CliError& error) {
    std::cerr << "mifare: " << error.what() << '\n';
    return error.ExitStatus();
  } catch (const std::exception& error) {
    std::cerr << "mifare: " << error.what() << '\n';
    return tavik::cli::kExitRefused;
  }
}
