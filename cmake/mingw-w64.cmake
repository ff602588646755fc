# Cross-compiles for Windows with Debian's MinGW-w64 compilers, in their
# POSIX threading flavour, which std::thread and std::mutex need:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DHEXQUILL_MINGW_ARCH=i686 ...
set(HEXQUILL_MINGW_ARCH x86_64 CACHE STRING "Windows processor to build for: x86_64 or i686")
set_property(CACHE HEXQUILL_MINGW_ARCH PROPERTY STRINGS x86_64 i686)
if(NOT HEXQUILL_MINGW_ARCH MATCHES "^(x86_64|i686)$")
    message(FATAL_ERROR "HEXQUILL_MINGW_ARCH must be x86_64 or i686, not ${HEXQUILL_MINGW_ARCH}")
endif()
# CMake checks the compilers in projects of their own; they need the choice too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HEXQUILL_MINGW_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${HEXQUILL_MINGW_ARCH})

set(HEXQUILL_MINGW_TRIPLE ${HEXQUILL_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${HEXQUILL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HEXQUILL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HEXQUILL_MINGW_TRIPLE}-windres)

# Libraries and packages come from the target's tree, never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HEXQUILL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime goes into each program, so it starts on any Windows
# (or under Wine) without its DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
