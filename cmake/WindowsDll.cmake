# The Windows form of a shared library: named as callers load it (no "lib"
# prefix), and on 32-bit Windows exported under the plain names of its .def
# while the objects carry the __stdcall names (_Name@N).
function(tavik_windows_dll target def_file)
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()  # 64-bit Windows has one calling convention and no decoration
  endif()
  target_sources(${target} PRIVATE ${def_file})
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  # The linker's own import library under --kill-at offers _Name without the
  # @N that a caller's __stdcall declaration asks for; dlltool's, made from
  # the same .def, offers _Name@N and imports the plain Name. It replaces the
  # linker's, so a caller whose declaration disagrees fails to link.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --def ${def_file} --dllname $<TARGET_FILE_NAME:${target}>
            --output-lib $<TARGET_LINKER_FILE:${target}>
    COMMENT "Import library of ${target} from ${def_file}"
    VERBATIM)
endfunction()
