# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
# The posix thread model is used so that std::thread is available to the tests. Programs
# built for Windows run under Wine when it is installed (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZARNU_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${ZARNU_MINGW_PREFIX}-gcc-posix ${ZARNU_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${ZARNU_MINGW_PREFIX}-g++-posix ${ZARNU_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZARNU_MINGW_PREFIX}-windres)
find_program(ZARNU_DLLTOOL NAMES ${ZARNU_MINGW_PREFIX}-dlltool REQUIRED)
find_program(ZARNU_OBJCOPY NAMES ${ZARNU_MINGW_PREFIX}-objcopy REQUIRED)
find_program(ZARNU_OBJDUMP NAMES ${ZARNU_MINGW_PREFIX}-objdump REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ZARNU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(ZARNU_WINE NAMES wine)
if(ZARNU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARNU_WINE})
endif()
