// mifare-sim: runs the virtual reader on a new pseudo-terminal until SIGINT
// or SIGTERM, so any program can use a reader and card without hardware.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "card_facts.h"
#include "virtual_reader.h"

namespace {

namespace fs = std::filesystem;
using tavik::sim::CardImage;

// Exit status for bad arguments, an unusable dump or a refused link; a pseudo-terminal that cannot
// be opened exits with 1 instead.
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: mifare-sim [--card DUMP] [--link PATH] [--pace] [--no-card]\n"
    "\n"
    "Runs a virtual serial Mifare reader with a Mifare Classic 1K card on a new\n"
    "pseudo-terminal. The first line on standard output is the terminal's path;\n"
    "open it as the reader's serial port (for the reader library: set\n"
    "TAVIK_COM1 to it and open port 0). Runs until SIGINT or SIGTERM, then\n"
    "exits with status 0.\n"
    "\n"
    "  --card DUMP   take the card from DUMP, a 1024-byte dump (block 0 first),\n"
    "                and write every change of the card back to DUMP at once\n"
    "                (through a temporary file and a rename). A DUMP that is\n"
    "                missing, not 1024 bytes or not writable is refused with\n"
    "                status 2.\n"
    "                Without --card the reader holds the demo card: transport\n"
    "                keys FFFFFFFFFFFF, UID 12345678, text in sector 1 and a\n"
    "                value block holding 100 at block 6.\n"
    "  --link PATH   also make PATH a symbolic link to the terminal; it is\n"
    "                removed at exit. An existing file at PATH that is not a\n"
    "                symbolic link is refused with status 2.\n"
    "  --pace        pace the line like 9600 baud (about 1.04 ms a byte)\n"
    "  --no-card     start with no card in the field\n"
    "  --help        show this text\n";

// Prints the message first, then the whole usage text, to standard error.
int UsageError(const std::string& message) {
  std::cerr << "mifare-sim: " << message << "\n\n" << kUsage;
  return kUsageError;
}

struct Arguments {
  std::optional<fs::path> card;
  std::optional<fs::path> link;
  bool pace = false;
  bool no_card = false;
  bool help = false;
};

// Returns an error message, or nothing when the arguments are good.
std::optional<std::string> Parse(int argc, char** argv, Arguments& args) {
  // Arguments are scanned left to right, and a repeated option keeps its last value. --help does
  // not stop the scan, so a later unknown argument still fails.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Takes the following argument as the option's path and steps past it. When nothing follows,
    // the option is reported as needing a path.
    const auto value = [&](std::optional<fs::path>& into) -> std::optional<std::string> {
      if (i + 1 >= argc) return std::string(a) + " needs a path";
      into = argv[++i];
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      args.help = true;
    } else if (a == "--pace") {
      args.pace = true;
    } else if (a == "--no-card") {
      args.no_card = true;
    } else if (a == "--card") {
      if (auto e = value(args.card)) return e;
    } else if (a == "--link") {
      if (auto e = value(args.link)) return e;
    } else {
      return "unknown argument: " + std::string(a);
    }
  }
  return std::nullopt;
}

// Makes `link` point at `target`, replacing an older symbolic link only.
std::optional<std::string> MakeLink(const fs::path& link, const std::string& target) {
  std::error_code ec;
  // symlink_status does not follow the link, so a dangling link at PATH still counts as a link and
  // is replaced.
  const auto status = fs::symlink_status(link, ec);
  if (fs::exists(status) && !fs::is_symlink(status)) return link.string() + " exists and is not a symbolic link";
  // Errors from remove are not checked here. A link that stays makes create_symlink fail, and that
  // error is reported.
  if (fs::is_symlink(status)) fs::remove(link, ec);
  fs::create_symlink(target, link, ec);
  if (ec) return "cannot create the link " + link.string() + ": " + ec.message();
  return std::nullopt;
}

// Removes the link only if it still points at our terminal.
void RemoveLink(const fs::path& link, const std::string& target) {
  std::error_code ec;
  // A link that now points elsewhere, such as another run's terminal, is left alone; errors are
  // ignored at exit.
  if (fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target) fs::remove(link, ec);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  // All arguments are parsed before --help is honoured, so bad ones are reported even alongside
  // --help.
  if (const auto error = Parse(argc, argv, args)) return UsageError(*error);
  if (args.help) {
    std::cout << kUsage;
    return 0;
  }

  tavik::sim::ReaderOptions options;
  options.pace = args.pace;
  options.field = args.no_card ? tavik::sim::FieldScenario::kNoCard : tavik::sim::FieldScenario::kOneCard;
  if (args.card) {
    try {
      // Changes go to the file a link points at, not over the link.
      args.card = fs::weakly_canonical(*args.card);
      // A missing file or one of the wrong size throws here, and the exception's text follows the
      // message printed below.
      options.card = tavik::sim::LoadDumpFile(*args.card);
      // Refuse now a dump that could not take the card's changes later.
      tavik::sim::SaveDumpFile(*args.card, *options.card);
    } catch (const std::exception& e) {
      std::cerr << "mifare-sim: cannot use the card dump " << e.what() << "\n";
      return kUsageError;
    }
  }

  // Block the stop signals before any thread starts, so they all inherit the
  // mask and the signals wait for sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::optional<tavik::sim::VirtualReader> reader;
  try {
    // Opening the terminal starts the reader's serving thread, which inherits the signal mask
    // blocked above.
    reader.emplace(options);
  } catch (const std::exception& e) {
    std::cerr << "mifare-sim: cannot open a pseudo-terminal: " << e.what() << "\n";
    return 1;
  }
  if (args.card) {
    const fs::path dump = *args.card;
    // The callback holds its own copy of the path. Returning false makes the reader undo the
    // change and answer kNotStored.
    reader->OnCardChanged([dump](const CardImage& image) {
      try {
        tavik::sim::SaveDumpFile(dump, image);
        return true;
      } catch (const std::exception& e) {
        std::cerr << "mifare-sim: " << e.what() << "\n";
        return false;
      }
    });
  }
  const std::string slave = reader->SlavePath();
  if (args.link) {
    // A refused link ends the program; the reader is stopped by its destructor as main returns.
    if (const auto error = MakeLink(*args.link, slave)) {
      std::cerr << "mifare-sim: " << *error << "\n";
      return kUsageError;
    }
  }
  // The path is printed only once the link exists, and endl flushes it, so whoever reads the first
  // line can open either one at once.
  std::cout << slave << std::endl;

  int signal_number = 0;
  // sigwait returns 0 once SIGINT or SIGTERM is pending; any other return simply waits again.
  while (sigwait(&stop_signals, &signal_number) != 0) {
  }
  // The reader is stopped, and its terminal closed, before the link is removed.
  reader->Stop();
  if (args.link) RemoveLink(*args.link, slave);
  return 0;
}
