// What the Windows exports assume of the target, checked where the compiler
// can see it. The 32-bit DLL's callers pass every argument as one 32-bit
// stack slot that the callee removes, so each decorated name's @N is 4 per
// argument (TavikMifare32.def lists them).
#include <windows.h>

#include <climits>

#include "TavikMifare32.h"

static_assert(CHAR_BIT == 8 && sizeof(unsigned char) == 1, "buffers are counted in 8-bit bytes");
static_assert(sizeof(int) == 4 && sizeof(unsigned int) == 4, "integer arguments and results are 32 bits");
static_assert(sizeof(DWORD) == 4, "time-outs and queue sizes are 32-bit words");

#if !defined(_WIN64)
namespace {

template <typename Function>
struct Stdcall;  // only __stdcall functions match

template <typename Result, typename... Arguments>
struct Stdcall<Result __stdcall(Arguments...)> {
  static constexpr bool kAll32Bit = sizeof(Result) == 4 && ((sizeof(Arguments) == 4) && ...);
};

template <typename... Functions>
constexpr bool kEvery32Bit = (Stdcall<Functions>::kAll32Bit && ...);

}  // namespace

static_assert(sizeof(void*) == 4, "pointers are 32-bit arguments");
static_assert(sizeof(HANDLE) == 4, "the port handle is 32 bits wide");
static_assert(kEvery32Bit<decltype(OpenComPort), decltype(CloseComPort), decltype(AutoOpenComPort),
                          decltype(OpenRf), decltype(CloseRf), decltype(ControlLed), decltype(BUZZER),
                          decltype(GetInfo), decltype(TavikMifare_Request), decltype(TavikMifare_AntiColl),
                          decltype(TavikMifare_Select), decltype(TavikMifare_Halt),
                          decltype(TavikMifare_Authentication), decltype(TavikMifare_LoadKey),
                          decltype(TavikMifare_DirectAuthentication), decltype(TavikMifare_Read),
                          decltype(TavikMifare_Write), decltype(TavikMifare_Increment),
                          decltype(TavikMifare_Decrment), decltype(TavikMifare_SetKey)>,
              "every export is __stdcall with 32-bit arguments and a 32-bit result");
#endif
