# Cross-compiles the Windows build with Debian's mingw-w64 (the POSIX-threads flavour, which
# std::thread and std::mutex need), and runs its test programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSELYN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSELYN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSELYN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSELYN_MINGW_TRIPLE}-windres)

# Libraries and headers come only from the mingw tree; programs (the host tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSELYN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs every test program through Wine, in the prefix the test run prepared.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine/run.sh)
