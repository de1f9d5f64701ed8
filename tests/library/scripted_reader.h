// A reader played from a script on the master side of a real pseudo-terminal.
// Each STX from the host takes the next scripted answer (or a plain
// "status 0, no data" reply); every byte the host writes is recorded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavik::test {

using Bytes = std::vector<std::uint8_t>;

// AA, status, length, data, XOR check, ETX: a well-formed reply frame.
Bytes ReplyFrame(std::uint8_t status, const Bytes& data = {});

struct Answer {
  Bytes ack{0x06};           // sent when the host's STX arrives; empty: stay silent
  int delay_before_stx_ms = 0;
  bool send_stx = true;      // false: accept the frame, then never reply
  Bytes reply = ReplyFrame(0);  // sent after the host's ACK
  int late_index = -1;       // delay before reply[late_index] ...
  int late_ms = 0;           // ... of this many milliseconds
  int hang_up_at = -1;       // close the line before reply[hang_up_at] (0: right after the frame)
};

class ScriptedReader {
 public:
  // silent: hold the line but never read or answer (a port without a reader).
  explicit ScriptedReader(bool silent = false);
  ~ScriptedReader();
  ScriptedReader(const ScriptedReader&) = delete;
  ScriptedReader& operator=(const ScriptedReader&) = delete;

  const std::string& path() const { return path_; }

  void Script(Answer answer);
  // Command frames received (AA ... ETX), in order.
  std::vector<Bytes> Frames() const;
  // Every byte the host wrote.
  Bytes Raw() const;
  void ClearRecords();
  // Closes the master side now: the host's line is gone.
  void HangUp();
  // Waits until the reader has played out the answer it is busy with.
  void WaitIdle() const;

 private:
  void Serve();
  bool ReadByte(std::uint8_t& byte, int timeout_ms);
  void Send(const Bytes& bytes);

  int master_ = -1;
  int slave_ = -1;  // held so the master never sees a hang-up when the host closes
  std::string path_;
  std::atomic<bool> running_{true};
  std::atomic<bool> busy_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::vector<Bytes> frames_;
  Bytes raw_;
};

// Points COM1..COM10 at the given paths (missing ones at a path that does not exist).
void MapPorts(const std::vector<std::string>& paths);

}  // namespace tavik::test
