# Checks the functions Pelcard binds from the reader library at load time:
# exactly the 17 it uses, never TavikMifare_Halt, _LoadKey or _Authentication.
# Usage: cmake -DPROGRAM=<Pelcard> -DLIBRARY=<libTavikMifare32.so> -P check_pelcard_imports.cmake
execute_process(COMMAND nm -D --undefined-only ${PROGRAM} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc1)
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE defined RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "nm failed")
endif()

string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\n" exports "${defined}")
set(imported "")
foreach(line IN LISTS exports)
  string(STRIP "${line}" symbol)
  if(undefined MATCHES " U ${symbol}(@[^\n]*)?\n")
    list(APPEND imported ${symbol})
  endif()
endforeach()
list(SORT imported)

set(expected AutoOpenComPort BUZZER CloseComPort CloseRf ControlLed GetInfo OpenComPort OpenRf
  TavikMifare_AntiColl TavikMifare_Decrment TavikMifare_DirectAuthentication
  TavikMifare_Increment TavikMifare_Read TavikMifare_Request TavikMifare_Select
  TavikMifare_SetKey TavikMifare_Write)
list(SORT expected)
if(NOT imported STREQUAL expected)
  message(FATAL_ERROR "Pelcard imports from the library:\n  ${imported}\nexpected:\n  ${expected}")
endif()
message(STATUS "Pelcard imports exactly the 17 library functions")
