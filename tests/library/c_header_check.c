/* The public header is plain C: this file must compile as C99 and link. */
#include "TavikMifare32.h"

int main(void) {
  unsigned char buffer[16];
  int port = 0;
  /* No port is open: every command reports a link failure. */
  if (OpenRf() != 1 || GetInfo(buffer) != 1 || TavikMifare_Read(4, buffer) != 1) return 1;
  if (CloseComPort() != 1) return 1;
  (void)port;
  return 0;
}
