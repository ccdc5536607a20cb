# The Windows installer: packaging/windows/tesselyn.wxs made into an MSI by msitools' wixl, in a
# folder that holds the files to install under their installed names (wixl reads them from its
# working folder).
find_program(TESSELYN_WIXL wixl REQUIRED)

# Adds the target `target`, which builds `output` from the program target `program` (installed as
# tesselyn-desktop.exe) and the DLLs that ship beside it; VERSION defaults to the project's.
function(tesselyn_add_installer target program output)
  cmake_parse_arguments(PARSE_ARGV 3 ARG "" "VERSION" "")
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  set(files ${CMAKE_BINARY_DIR}/${target}-files)
  set(source ${CMAKE_SOURCE_DIR}/packaging/windows/tesselyn.wxs)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${files}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${files}/tesselyn-desktop.exe
    # Installed without debugging symbols (the build folder's copy keeps them).
    COMMAND ${CMAKE_STRIP} ${files}/tesselyn-desktop.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${TESSELYN_SHIPPED_DLLS} ${files}
    COMMAND ${CMAKE_COMMAND} -E chdir ${files} ${TESSELYN_WIXL} -a x64 -D Version=${ARG_VERSION} -o ${output} ${source}
    DEPENDS ${program} ${source} ${TESSELYN_SHIPPED_DLLS}
    COMMENT "Making the installer ${output}")
  add_custom_target(${target} DEPENDS ${output})
endfunction()
