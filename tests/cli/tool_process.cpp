/*
 * Runs a program as a child with posix_spawn and collects its standard output and standard error,
 * either both through pipes or standard error through a pseudo-terminal, together with its exit
 * status. Spawn builds argv and the environment (extra entries placed ahead of the inherited ones)
 * and duplicates the given descriptors onto 1 and 2. Collect polls both read ends until each ends,
 * with a 30-second deadline after which the child is killed. Every descriptor is opened O_CLOEXEC,
 * and the parent closes its write ends right after spawning, so end of file arrives when the child
 * exits. BackgroundProcess keeps a long-running child, reads its first output line and stops it
 * with SIGTERM, then SIGKILL.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

// The process environment, copied after extra_env into the child's environment.
extern char** environ;

namespace tavik::cli_test {
namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            int out_fd, int err_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  // A negative err_fd leaves the child's standard error inherited from this process.
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The argv pointers point into all, which stays alive and unchanged until posix_spawn has
  // returned.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = extra_env;
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so program must be a path. It returns its error number
  // instead of setting errno.
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

// A child killed by a signal maps to 128 plus the signal number; SIGKILL (9), for example, gives
// 137.
int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Collects both outputs until they end, then the exit status.
ToolResult Collect(pid_t pid, int out_fd, int err_fd) {
  ToolResult result;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // A descriptor that has ended is set to -1, which poll then ignores.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  bool killed = false;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // A failed poll, such as one interrupted by a signal, retries with the time left recomputed.
    if (poll(fds, 2, static_cast<int>(left)) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      // A read of 0 (end of file) or -1 (such as EIO on a pseudo-terminal master after the child
      // ends) retires that descriptor.
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  close(out_fd);
  close(err_fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 marks a timeout; it cannot be confused with a real status, which is 0 to 255.
  result.exit_status = killed ? -1 : ExitStatusOf(status);
  return result;
}

}  // namespace

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = Spawn(program, args, environment, out[1], err[1]);
  // Only the child may hold the write ends; otherwise Collect would never see end of file.
  close(out[1]);
  close(err[1]);
  return Collect(pid, out[0], err[0]);
}

ToolResult RunProgramWithTerminal(const std::string& program, const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("pseudo-terminal");
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) throw std::runtime_error("pseudo-terminal");
  // Only standard error is the terminal, so the program sees a terminal there while standard
  // output stays a pipe.
  const pid_t pid = Spawn(program, args, {}, out[1], terminal);
  close(out[1]);
  close(terminal);
  // The terminal reads as an error (EIO) once the program has ended: the end of its output.
  return Collect(pid, out[0], master);
}

BackgroundProcess::BackgroundProcess(const std::string& program, const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Standard error is left inherited; only standard output is captured.
  pid_ = Spawn(program, args, {}, out[1], -1);
  close(out[1]);
  out_ = out[0];
}

BackgroundProcess::~BackgroundProcess() {
  // pid_ is set to -1 once Stop has reaped the child, so the destructor stops only a child that is
  // still running.
  if (pid_ > 0) Stop();
  close(out_);
}

// Reads one byte at a time so that nothing after the newline is consumed. It stops at a newline
// (not included), at end of file or after 5 seconds without input, returning what it has, possibly
// empty.
std::string BackgroundProcess::FirstLine() {
  std::string line;
  char c = 0;
  pollfd p{out_, POLLIN, 0};
  while (poll(&p, 1, 5000) > 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// Sends SIGTERM and checks every 10 ms, up to 500 times (about 5 seconds). If the child has still
// not exited, it kills it with SIGKILL, reaps it and returns -1.
int BackgroundProcess::Stop() {
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return ExitStatusOf(status);
    }
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

}  // namespace tavik::cli_test
