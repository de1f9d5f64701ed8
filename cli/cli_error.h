// How the tool ends when it cannot do what was asked: a message for standard
// error and the exit status (2 bad usage or input, 1 the reader, the card or
// a file refused). main() prints the message; nothing else exits.
#pragma once

#include <stdexcept>
#include <string>

namespace tavik::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

class CliError : public std::runtime_error {
 public:
  CliError(int exit_status, const std::string& message)
      : std::runtime_error(message), exit_status_(exit_status) {}
  int ExitStatus() const { return exit_status_; }

 private:
  int exit_status_;
};

// The command line or an input file is wrong: exit status 2.
inline CliError UsageError(const std::string& message) { return CliError(kExitUsage, message); }
// The reader, the card, the device or a file refused: exit status 1.
inline CliError Refused(const std::string& message) { return CliError(kExitRefused, message); }

}  // namespace tavik::cli
