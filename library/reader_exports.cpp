// Exports that drive the reader itself: RF field, LED, buzzer, information.
#include <array>

#include "TavikMifare32.h"
#include "issue_command.h"

using namespace tavik;
namespace cmd = tavik::protocol::cmd;

extern "C" {

TAVIK_API int TAVIK_CALL OpenRf(void) { return IssueCommand(cmd::kOpenRf, {}); }

TAVIK_API int TAVIK_CALL CloseRf(void) { return IssueCommand(cmd::kCloseRf, {}); }

TAVIK_API int TAVIK_CALL ControlLed(int state) {
  // The whole 32-bit value decides, not its low byte: 256 switches the LED on.
  return IssueCommand(state != 0 ? cmd::kLedOn : cmd::kLedOff, {});
}

TAVIK_API int TAVIK_CALL BUZZER(int p1, int p2, int p3, int p4) {
  const std::array<std::uint8_t, 4> data{LowByte(p1), LowByte(p2), LowByte(p3), LowByte(p4)};
  return IssueCommand(cmd::kBuzzer, data);
}

TAVIK_API int TAVIK_CALL GetInfo(unsigned char* info) {
  return IssueCommand(cmd::kGetInfo, {}, protocol::kInfoLength,
                      std::span<std::uint8_t>(info, protocol::kInfoLength));
}

}  // extern "C"
