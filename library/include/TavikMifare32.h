/*
 * TavikMifare32: serial Mifare Classic 1K reader library.
 *
 * Every function is one reader command. It blocks until the reader has
 * answered or a time limit has passed, and returns a result code:
 *   0        success
 *   1        link failure (no port open, no answer, broken reply)
 *   5        the reply had the wrong data length
 *   other    the reader's own non-zero status byte
 * An out buffer is written only when the result is 0, and then completely.
 * One caller at a time: the library keeps one port for the whole process.
 */
#ifndef TAVIK_MIFARE32_H
#define TAVIK_MIFARE32_H

#if defined(_WIN32)
#  define TAVIK_CALL __stdcall
#  if defined(TAVIK_BUILDING_LIBRARY)
#    define TAVIK_API __declspec(dllexport)
#  else
#    define TAVIK_API
#  endif
#else
#  define TAVIK_CALL
#  if defined(TAVIK_BUILDING_LIBRARY)
#    define TAVIK_API __attribute__((visibility("default")))
#  else
#    define TAVIK_API
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Port. Port n is COMn+1. Opening probes the reader with RF on. */
TAVIK_API int TAVIK_CALL OpenComPort(int port);
TAVIK_API int TAVIK_CALL CloseComPort(void);
/* Tries ports 0 to 9; on 0 the port found is stored at *port and stays open. */
TAVIK_API int TAVIK_CALL AutoOpenComPort(int *port);

/* Reader. */
TAVIK_API int TAVIK_CALL OpenRf(void);
TAVIK_API int TAVIK_CALL CloseRf(void);
TAVIK_API int TAVIK_CALL ControlLed(int state);
TAVIK_API int TAVIK_CALL BUZZER(int p1, int p2, int p3, int p4);
TAVIK_API int TAVIK_CALL GetInfo(unsigned char *info /* 13 bytes out */);

/* Card selection and authentication. */
TAVIK_API int TAVIK_CALL TavikMifare_Request(int mode, unsigned char *type /* 4 bytes out */);
TAVIK_API int TAVIK_CALL TavikMifare_AntiColl(unsigned char *serial /* 4 bytes out */);
TAVIK_API int TAVIK_CALL TavikMifare_Select(unsigned int serial, unsigned char *size /* 4 bytes out */);
TAVIK_API int TAVIK_CALL TavikMifare_Halt(void);
TAVIK_API int TAVIK_CALL TavikMifare_Authentication(int p1, int p2, int p3);
TAVIK_API int TAVIK_CALL TavikMifare_LoadKey(int p1, int p2, const unsigned char *key /* 6 bytes */);
/* keyType 0 = key A, 1 = key B. */
TAVIK_API int TAVIK_CALL TavikMifare_DirectAuthentication(int keyType, int sector,
                                                          const unsigned char *key /* 6 bytes */);

/* Blocks (absolute block number 0..63), values and keys. */
TAVIK_API int TAVIK_CALL TavikMifare_Read(int block, unsigned char *data /* 16 bytes out */);
TAVIK_API int TAVIK_CALL TavikMifare_Write(int block, const unsigned char *data /* 16 bytes */);
TAVIK_API int TAVIK_CALL TavikMifare_Increment(int block, int amount);
TAVIK_API int TAVIK_CALL TavikMifare_Decrment(int block, int amount);
/* Writes the sector trailer: key A, access bytes FF 07 80 69, key B. */
TAVIK_API int TAVIK_CALL TavikMifare_SetKey(int sector, const unsigned char *keyA,
                                            const unsigned char *keyB);

#ifdef __cplusplus
}
#endif

#endif /* TAVIK_MIFARE32_H */
