# Cross-compiling the Windows x64 build with Debian's mingw-w64 (the POSIX thread model,
# which std::thread and std::mutex need). Used by `make windows`.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TBX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TBX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TBX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TBX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TBX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine, through a wrapper that runs a program once more when wine
# failed to start it at all.
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh wine)
