# 32-bit Windows with Debian's mingw-w64 (posix thread model), the target of
# the TavikMifare32.dll that callers load. Nothing built here runs on this
# machine: the DLL is checked by its export table and by linking a client.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAVIK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
