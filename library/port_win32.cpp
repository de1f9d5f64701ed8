// The serial line on the Win32 communications interface. The calls, their
// order and their arguments are fixed, so every serial driver sees the same
// requests (USB adapters differ in what else they accept).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "port.h"

namespace tavik {
namespace {

// Both queues, and pending reads and writes too.
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
static_assert(kPurgeAll == 0x0F);
constexpr DWORD kQueueSize = 1024;

// A one-byte read returns as soon as its byte is there, else after
// 2 * 1 + 100 ms; a write of n bytes gives up after 2 * n + 100 ms.
constexpr COMMTIMEOUTS kTimeouts{
    MAXDWORD,  // ReadIntervalTimeout
    2,         // ReadTotalTimeoutMultiplier
    100,       // ReadTotalTimeoutConstant
    2,         // WriteTotalTimeoutMultiplier
    100,       // WriteTotalTimeoutConstant
};
static_assert(kTimeouts.ReadTotalTimeoutMultiplier * 1 + kTimeouts.ReadTotalTimeoutConstant == kReadTimeoutMs);

// Resets the framing, overrun and parity flags so the next read or write
// proceeds; what it reports is of no use here.
void ResetErrorFlags(HANDLE handle) {
  DWORD errors = 0;
  COMSTAT status{};
  ClearCommError(handle, &errors, &status);
}

// A failed read or write on a port without fAbortOnError means the device
// has gone (a USB adapter pulled out, a driver stopped).
bool MeansDeviceGone(DWORD error) { return error != ERROR_OPERATION_ABORTED; }

class Win32Port final : public Port {
 public:
  explicit Win32Port(HANDLE handle) : handle_(handle) {}
  ~Win32Port() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Win32Port(const Win32Port&) = delete;
  Win32Port& operator=(const Win32Port&) = delete;

  std::size_t WriteBytes(const std::uint8_t* bytes, std::size_t count) override {
    ResetErrorFlags(handle_);
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, ToDword(count), &written, nullptr)) {
      NoteFailure();
      return 0;
    }
    return written;
  }

  std::size_t ReadBytes(std::uint8_t* buffer, std::size_t count) override {
    if (lost_ || count == 0) return 0;
    ResetErrorFlags(handle_);
    DWORD read = 0;
    if (!ReadFile(handle_, buffer, ToDword(count), &read, nullptr)) {
      NoteFailure();
      return 0;
    }
    return read;
  }

  bool Purge() override { return PurgeComm(handle_, kPurgeAll) != 0; }

  bool Close() override {
    ResetErrorFlags(handle_);
    if (!SetCommMask(handle_, 0) || !PurgeComm(handle_, kPurgeAll)) {
      ResetErrorFlags(handle_);
      return false;
    }
    if (!CloseHandle(handle_)) return false;  // still held: the caller may try again
    handle_ = INVALID_HANDLE_VALUE;
    return true;
  }

  bool Lost() const override { return lost_; }

 private:
  // The exchange moves at most a frame's data (100 bytes) in one call.
  static DWORD ToDword(std::size_t count) {
    return static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
  }

  void NoteFailure() {
    if (MeansDeviceGone(GetLastError())) lost_ = true;
  }

  HANDLE handle_;
  bool lost_ = false;
};

// Undoes a failed configuration step: reset the error flags, then close.
std::unique_ptr<Port> GiveUp(HANDLE handle) {
  ResetErrorFlags(handle);
  CloseHandle(handle);
  return nullptr;
}

// The Win32 path of a port name. "COM1" to "COM9" open as they stand;
// "COM10" and up exist only in the device namespace.
std::string DevicePath(const std::string& name) {
  return name.size() > 4 ? "\\\\.\\" + name : name;
}

}  // namespace

std::unique_ptr<Port> OpenPortAtBaud(int port_number, int baud) {
  const std::string name = DevicePath(DeviceForPort(port_number));
  char settings[64];
  std::snprintf(settings, sizeof settings, "baud=%d parity=%c data=%d stop=%d", baud, 'N', 8, 1);

  // Exclusive: no sharing, so a port in use by anyone else fails here.
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;

  // From zero, not from whatever the device had before.
  DCB line{};
  line.DCBlength = sizeof line;
  if (!BuildCommDCBA(settings, &line)) {
    CloseHandle(handle);
    return nullptr;
  }
  // Raw bytes and no flow control of any kind: with XON/XOFF on, the driver
  // would swallow 0x11 and 0x13 in card data; fNull would drop zero bytes.
  line.fBinary = TRUE;
  line.fParity = FALSE;
  line.fOutxCtsFlow = FALSE;
  line.fOutxDsrFlow = FALSE;
  line.fDsrSensitivity = FALSE;
  line.fOutX = FALSE;
  line.fInX = FALSE;
  line.fErrorChar = FALSE;
  line.fNull = FALSE;
  line.fAbortOnError = FALSE;
  // Unused with XON/XOFF off, but drivers refuse a record whose two flow
  // characters are equal, as they are in a zeroed one.
  line.XonChar = 0x11;
  line.XoffChar = 0x13;

  COMMTIMEOUTS timeouts = kTimeouts;
  if (!SetCommState(handle, &line)) return GiveUp(handle);
  if (!SetCommTimeouts(handle, &timeouts)) return GiveUp(handle);
  if (!SetupComm(handle, kQueueSize, kQueueSize)) return GiveUp(handle);
  if (!PurgeComm(handle, kPurgeAll)) return GiveUp(handle);
  if (!SetCommMask(handle, 0)) {
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<Win32Port>(handle);
}

}  // namespace tavik
