cmake_minimum_required(VERSION 3.25)
# Checks a Windows DLL's tables with objdump -p: it exports exactly the names
# of the export list (plain, with no @N), and it imports from nothing but the
# system's own DLLs, so it loads on a machine without the compiler's runtime.
# -DOBJDUMP=... -DDLL=... -DEXPECTED=<export list, the linker map>
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]*\n)*)" _ "${table}")
# Rows "[   0] Name": keep the names (brackets would confuse a CMake list).
string(REGEX REPLACE "[ \t]+\\[[ 0-9]+\\] ([^\n]+)\n" "\\1;" found "${CMAKE_MATCH_1}")
list(REMOVE_ITEM found "")

include(${CMAKE_CURRENT_LIST_DIR}/../export_list.cmake)
tavik_expect_exports("${found}" ${EXPECTED})
list(SORT found)
list(LENGTH found count)
message(STATUS "${count} exports:")
foreach(name IN LISTS found)
  message(STATUS "  ${name}")
endforeach()

set(system_dlls kernel32.dll msvcrt.dll ntdll.dll user32.dll advapi32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${table}")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" dll_lower)
  if(NOT dll_lower IN_LIST system_dlls)
    message(FATAL_ERROR "${DLL} depends on ${dll}, which is not a system DLL")
  endif()
  message(STATUS "imports from ${dll}")
endforeach()
