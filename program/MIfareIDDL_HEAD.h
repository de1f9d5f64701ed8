// The reader library functions this program imports. The program binds
// exactly these 17 at load time; it never calls TavikMifare_Halt,
// TavikMifare_LoadKey or TavikMifare_Authentication, so it does not declare
// them. The signatures match the library's own header.
#ifndef PELCARD_MIFAREIDDL_HEAD_H
#define PELCARD_MIFAREIDDL_HEAD_H

#if defined(_WIN32)
#  define PELCARD_IMPORT __declspec(dllimport) __stdcall
#else
#  define PELCARD_IMPORT
#endif

extern "C" {

// Port (port n is COMn+1). A successful open leaves the RF field on.
int PELCARD_IMPORT OpenComPort(int port);
int PELCARD_IMPORT CloseComPort(void);
int PELCARD_IMPORT AutoOpenComPort(int *port);

// Reader.
int PELCARD_IMPORT OpenRf(void);
int PELCARD_IMPORT CloseRf(void);
int PELCARD_IMPORT ControlLed(int state);
int PELCARD_IMPORT BUZZER(int p1, int p2, int p3, int p4);
int PELCARD_IMPORT GetInfo(unsigned char *info /* 13 bytes out */);

// Card selection and authentication.
int PELCARD_IMPORT TavikMifare_Request(int mode, unsigned char *type /* 4 bytes out */);
int PELCARD_IMPORT TavikMifare_AntiColl(unsigned char *serial /* 4 bytes out */);
int PELCARD_IMPORT TavikMifare_Select(unsigned int serial, unsigned char *size /* 4 bytes out */);
int PELCARD_IMPORT TavikMifare_DirectAuthentication(int keyType, int sector,
                                                    const unsigned char *key /* 6 bytes */);

// Blocks (absolute block number 0..63), values and keys.
int PELCARD_IMPORT TavikMifare_Read(int block, unsigned char *data /* 16 bytes out */);
int PELCARD_IMPORT TavikMifare_Write(int block, const unsigned char *data /* 16 bytes */);
int PELCARD_IMPORT TavikMifare_Increment(int block, int amount);
int PELCARD_IMPORT TavikMifare_Decrment(int block, int amount);
int PELCARD_IMPORT TavikMifare_SetKey(int sector, const unsigned char *keyA,
                                      const unsigned char *keyB);
}

#endif
