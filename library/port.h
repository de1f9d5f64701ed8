// The serial line the frame exchange runs over. Each platform has one
// backend behind this interface; the exchange knows nothing of devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tavik {

class Port {
 public:
  virtual ~Port() = default;  // releases the device if Close() never succeeded

  // Writes count bytes in one call, giving up after 2 * count + 100 ms.
  // Returns how many bytes went out (0 when the write failed).
  virtual std::size_t WriteBytes(const std::uint8_t* bytes, std::size_t count) = 0;

  // Reads up to count bytes: returns as soon as at least one byte is there,
  // or 0 after about 102 ms without one (or when the read failed).
  virtual std::size_t ReadBytes(std::uint8_t* buffer, std::size_t count) = 0;

  // Ends pending reads and writes and empties both queues.
  virtual bool Purge() = 0;

  // Releases the device: reset error flags, clear the event mask, purge, close.
  // On false the port is still held and Close may be tried again.
  virtual bool Close() = 0;

  // True once the line is known to be gone (device unplugged, pty closed):
  // no byte can arrive any more, so waits end at once instead of spinning.
  virtual bool Lost() const = 0;
};

// Read time-out of one ReadBytes call: 2 ms per byte + 100 ms, for one byte.
inline constexpr int kReadTimeoutMs = 2 * 1 + 100;
// Write time-out: 2 ms per byte + 100 ms.
constexpr int WriteTimeoutMs(std::size_t count) { return static_cast<int>(2 * count + 100); }

// The device of port number n (COM n+1): "COM<n+1>" on Windows; elsewhere the
// path in the environment variable TAVIK_COM<n+1> when set, else /dev/ttyS<n>.
std::string DeviceForPort(int port_number);

// Opens port n exclusively at the given baud rate, 8N1, raw, no flow control,
// with both queues purged. nullptr when the device is missing, held by
// someone else, or cannot be configured; nothing stays open then.
std::unique_ptr<Port> OpenPortAtBaud(int port_number, int baud);

}  // namespace tavik
