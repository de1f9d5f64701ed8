// Runs a program (the real `mifare`, or `mifare-sim`) as a child process
// with its standard output and error on pipes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tavik::cli_test {

struct ToolResult {
  int exit_status = -1;  // 128 + signal when killed; -1 when it had to be killed
  std::string out;
  std::string err;
};

// Runs `program args...` to its end (killed after 30 s), with `environment`
// added to this process's environment ("NAME=value" each).
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {});
// The same with standard error on a terminal (a pseudo-terminal this
// process reads), as when a person runs the program.
ToolResult RunProgramWithTerminal(const std::string& program, const std::vector<std::string>& args);

// A program left running: mifare-sim serving a card.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::string& program, const std::vector<std::string>& args);
  ~BackgroundProcess();  // SIGTERM, then waits
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  // The first line of its standard output (within a few seconds).
  std::string FirstLine();
  // Sends SIGTERM and returns the exit status.
  int Stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace tavik::cli_test
