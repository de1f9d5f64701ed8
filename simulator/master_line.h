// The reader's end of the serial line: the master side of a new
// pseudo-terminal, read and written one byte at a time with poll(), never
// busy-waiting, optionally paced like a 9600-baud line.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavik::sim {

class MasterLine {
 public:
  // Opens the terminal pair and sets the slave side raw; throws std::system_error.
  explicit MasterLine(bool pace);
  ~MasterLine();
  MasterLine(const MasterLine&) = delete;
  MasterLine& operator=(const MasterLine&) = delete;

  const std::string& SlavePath() const { return slave_path_; }

  enum class Read : std::uint8_t { kByte, kTimeout, kStopped, kClosed };
  // Waits for one byte; no timeout waits until a byte, Stop() or Close().
  Read ReadByte(std::uint8_t& out, std::optional<std::chrono::milliseconds> timeout);
  // Writes all the bytes: in one go, so a host that stops reading halfway
  // still finds the rest in its queue for its purge; paced, one at a time.
  bool Write(std::span<const std::uint8_t> bytes);
  // Sleeps, but returns false at once when Stop() is called meanwhile.
  bool Sleep(std::chrono::milliseconds how_long);

  // Wakes a waiting ReadByte or Sleep; safe from any thread.
  void Stop();
  // Closes the terminal for good: the host then sees the line gone.
  void Close();
  bool Closed() const { return master_ < 0; }
  bool Paced() const { return pace_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool WaitStop(int timeout_ms);
  bool WriteNow(const std::uint8_t* bytes, std::size_t count);

  int master_ = -1;
  int slave_keepalive_ = -1;  // keeps the line up while the host has the port closed
  int stop_pipe_[2] = {-1, -1};
  std::string slave_path_;
  bool pace_;
  Clock::time_point line_free_{};  // when the last paced byte has crossed the line
};

}  // namespace tavik::sim
