/*
 * A card reader that plays from a script on the master side of a pseudo-terminal, so the library
 * under test opens a real tty path. A background thread in Serve waits for the host's STX and
 * takes the next queued Answer. It sends that answer's ack, reads the command frame by its length
 * byte, then sends STX, waits for ACK and plays the reply one byte at a time. The test thread
 * queues answers with Script and reads the records through Frames and Raw. mutex_ guards script_,
 * frames_ and raw_ across the two threads.
 */
#include "scripted_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace tavik::test {

Bytes ReplyFrame(std::uint8_t status, const Bytes& data) {
  Bytes frame;
  // The frame is the data plus five bytes. With status 0 and data {08} it is AA 00 01 08 A3 03,
  // where A3 = AA^00^01^08.
  frame.reserve(data.size() + 5);
  frame.push_back(0xAA);
  frame.push_back(status);
  frame.push_back(static_cast<std::uint8_t>(data.size()));
  for (const auto b : data) frame.push_back(b);
  std::uint8_t check = 0;
  // The XOR covers the AA marker as well as the status, length and data, but not ETX.
  for (const auto b : frame) check ^= b;
  frame.push_back(check);
  frame.push_back(0x03);
  return frame;
}

ScriptedReader::ScriptedReader(bool silent) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  path_ = ::ptsname(master_);
  slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Raw mode keeps the line discipline from rewriting or swallowing bytes such as 0x0D or
  // 0x11/0x13, which SpecialBytesTravelUnchanged sends as data.
  termios tio{};
  ::tcgetattr(slave_, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave_, TCSANOW, &tio);
  // Without the thread, nothing ever reads or answers the host.
  if (!silent) thread_ = std::thread([this] { Serve(); });
}

ScriptedReader::~ScriptedReader() {
  // Serve and ReadByte check running_ on each pass, so the thread stops within one 20 ms poll. It
  // is joined before the descriptors close.
  running_ = false;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) ::close(master_);
  ::close(slave_);
}

void ScriptedReader::Script(Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(answer));
}

std::vector<Bytes> ScriptedReader::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

Bytes ScriptedReader::Raw() const {
  std::lock_guard lock(mutex_);
  return raw_;
}

void ScriptedReader::ClearRecords() {
  std::lock_guard lock(mutex_);
  frames_.clear();
  raw_.clear();
}

void ScriptedReader::HangUp() {
  std::lock_guard lock(mutex_);
  if (master_ >= 0) ::close(master_);
  // master_ = -1 ends the loops in Serve and ReadByte. Serve calls this from its own thread.
  master_ = -1;
}

// Polls in 20 ms slices until a byte arrives, the deadline passes, or the reader stops or hangs
// up. Every byte read goes into raw_, including STX and ACK.
bool ScriptedReader::ReadByte(std::uint8_t& byte, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (running_ && master_ >= 0) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 20) == 1 && (p.revents & POLLIN) && ::read(master_, &byte, 1) == 1) {
      std::lock_guard lock(mutex_);
      raw_.push_back(byte);
      return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return false;
}

void ScriptedReader::Send(const Bytes& bytes) {
  if (!bytes.empty() && master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
}

void ScriptedReader::WaitIdle() const {
  // Checks every 5 ms, at most 600 times (about 3 s), and then returns even if the reader is still
  // busy.
  for (int i = 0; i < 600 && busy_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void ScriptedReader::Serve() {
  while (running_ && master_ >= 0) {
    busy_ = false;
    std::uint8_t byte = 0;
    // Any byte other than STX is dropped, though it is still in raw_. A 1 s timeout only repeats
    // the loop.
    if (!ReadByte(byte, 1000) || byte != 0x02) continue;
    busy_ = true;
    Answer answer;
    {
      std::lock_guard lock(mutex_);
      if (!script_.empty()) {
        answer = std::move(script_.front());
        script_.pop_front();
      }
    }
    Send(answer.ack);
    // Any ack other than the single byte 06, including an empty one, ends this exchange.
    if (answer.ack != Bytes{0x06}) continue;  // the host gives up; no frame follows

    // AA, command, length, data, check, ETX.
    Bytes frame;
    bool complete = true;
    for (std::size_t need = 3; frame.size() < need;) {
      if (!ReadByte(byte, 500)) {
        complete = false;
        break;
      }
      frame.push_back(byte);
      // need starts at 3 for the header. After the length byte it becomes 3 + length + 2, for
      // example 22 when the length is 17. The check byte and ETX are not verified.
      if (frame.size() == 3) need = 3 + frame[2] + 2;
    }
    {
      std::lock_guard lock(mutex_);
      // A frame cut short by a 500 ms gap is recorded too, so tests can see what arrived.
      frames_.push_back(frame);
    }
    if (!complete) continue;
    // 0 means hang up before STX. The loop below would reach index 0 only after STX and ACK.
    if (answer.hang_up_at == 0) {
      HangUp();
      return;
    }
    if (answer.delay_before_stx_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(answer.delay_before_stx_ms));
    }
    if (!answer.send_stx) continue;
    Send({0x02});
    if (!ReadByte(byte, 500) || byte != 0x06) continue;
    for (std::size_t i = 0; i < answer.reply.size(); ++i) {
      // Sending byte by byte lets late_index and hang_up_at act between any two reply bytes.
      if (static_cast<int>(i) == answer.hang_up_at) {
        HangUp();
        return;
      }
      if (static_cast<int>(i) == answer.late_index) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.late_ms));
      }
      Send({answer.reply[i]});
    }
  }
}

void MapPorts(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < 10; ++i) {
    const std::string name = "TAVIK_COM" + std::to_string(i + 1);
    // For example, {"", p} points TAVIK_COM1 at the nonexistent path and TAVIK_COM2 at p. Each of
    // the ten variables is overwritten.
    const std::string value = i < paths.size() && !paths[i].empty() ? paths[i] : "/nonexistent/tty";
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace tavik::test
