// A reader reduced to its handshake, on the master side of a new
// pseudo-terminal: it answers every frame at once with status 0 and as
// many zero data bytes as the command's reply must carry. It does the same
// work whoever the host is, so two hosts can be compared against it.
//
// kAnswering  answers every frame.
// kMute       takes the STX and the frame but never replies (a reader that
//             hangs inside a command): the host waits out its reply limit.
// kSilent     holds the line and reads nothing: a port without a reader.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace tavik::bench {

enum class QuickMode : std::uint8_t { kAnswering, kMute, kSilent };

// The reply data length the host insists on for a command, else 0.
std::uint8_t ReplyLengthFor(std::uint8_t command);

class QuickReader {
 public:
  // Opens the terminal pair; throws std::system_error.
  explicit QuickReader(QuickMode mode = QuickMode::kAnswering);
  ~QuickReader();
  QuickReader(const QuickReader&) = delete;
  QuickReader& operator=(const QuickReader&) = delete;

  const std::string& SlavePath() const { return slave_path_; }
  // Switches between answering and mute; takes effect at the next frame.
  void SetMute(bool mute) { mute_ = mute; }

 private:
  void Serve();
  bool Next(std::uint8_t& byte);  // false once stopped
  void Send(const std::uint8_t* bytes, std::size_t count);

  int master_ = -1;
  int slave_keepalive_ = -1;  // the line stays up while the host has it closed
  int stop_pipe_[2] = {-1, -1};
  std::string slave_path_;
  std::atomic<bool> mute_{false};
  std::uint8_t buffer_[256] = {};
  std::size_t have_ = 0, used_ = 0;
  std::thread thread_;
};

}  // namespace tavik::bench
