/* A 32-bit C caller of TavikMifare32.dll, linked through its import library:
 * each call below is bound by the __stdcall name its header declaration gives
 * (OpenComPort@4 ...), so a header that disagrees with the DLL fails the link.
 * Built only; this machine cannot run 32-bit code. */
#include <stdio.h>

#include "TavikMifare32.h"

int main(void) {
  unsigned char info[13], four[4], block[16];
  const unsigned char key[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int port = -1;
  int result = AutoOpenComPort(&port);
  if (result != 0) result = OpenComPort(0);
  if (result != 0) return 1;
  printf("reader on COM%d\n", port + 1);
  result |= OpenRf() | ControlLed(1) | BUZZER(0, 1, 1, 1) | GetInfo(info);
  result |= TavikMifare_Request(0, four) | TavikMifare_AntiColl(four);
  result |= TavikMifare_Select((unsigned)four[0] | (unsigned)four[1] << 8 | (unsigned)four[2] << 16 |
                                   (unsigned)four[3] << 24,
                               four);
  result |= TavikMifare_LoadKey(0, 1, key) | TavikMifare_Authentication(0, 1, 1);
  result |= TavikMifare_DirectAuthentication(0, 1, key) | TavikMifare_Read(4, block);
  result |= TavikMifare_Write(4, block) | TavikMifare_Increment(6, 1) | TavikMifare_Decrment(6, 1);
  result |= TavikMifare_SetKey(1, key, key) | TavikMifare_Halt() | CloseRf();
  result |= CloseComPort();
  return result == 0 ? 0 : 1;
}
