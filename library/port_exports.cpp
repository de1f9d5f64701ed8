// Exports that open, search and close the port.
#include "TavikMifare32.h"
#include "issue_command.h"
#include "port_handle.h"

using namespace tavik;

namespace {
constexpr int kBaud = 9600;
constexpr int kSearchedPorts = 10;  // COM1 to COM10
}  // namespace

extern "C" {

TAVIK_API int TAVIK_CALL OpenComPort(int port) {
  // A port still open is released first, so reopening it works and no
  // descriptor is left behind.
  AdoptPort(nullptr);
  AdoptPort(OpenPortAtBaud(port, kBaud));
  if (CurrentPort() == nullptr) return kResultLinkFailure;

  // The open is complete only once the reader has answered; the probe is RF on.
  const int result = IssueCommand(protocol::cmd::kOpenRf, {});
  if (result != kResultSuccess) {
    // A failed open never leaves the port held, even if the close reports trouble.
    CurrentPort()->Close();
    AdoptPort(nullptr);
  }
  return result;
}

TAVIK_API int TAVIK_CALL CloseComPort(void) {
  Port* port = CurrentPort();
  if (port == nullptr || !port->Close()) return kResultLinkFailure;
  ReleasePort();
  return kResultSuccess;
}

TAVIK_API int TAVIK_CALL AutoOpenComPort(int* port_found) {
  for (int n = 0; n < kSearchedPorts; ++n) {
    if (OpenComPort(n) == kResultSuccess) {
      *port_found = n;
      return kResultSuccess;
    }
  }
  return kResultLinkFailure;
}

}  // extern "C"
