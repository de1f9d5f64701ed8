# Compares the names a library exports with the export list of the linker
# map (its "global:" block). Included by the Linux and Windows export checks.
function(tavik_expect_exports found map_file)
  file(READ ${map_file} map)
  string(REGEX MATCH "global:([^}]*)local" _ "${map}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z_0-9]*" expected "${CMAKE_MATCH_1}")
  list(SORT found)
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "exports differ\n found: ${found}\n expected: ${expected}")
  endif()
endfunction()
