# Cross build for 64-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The .exe files link libgcc, libstdc++ and winpthreads statically so that they
# run under Wine (or on a bare Windows) without any MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Header-only and source-only dependencies come from the host's Debian
# packages, through small config files of our own (cmake/mingw-w64/): the
# host's /usr/include must never reach the MinGW include path.
get_filename_component(_norvesta_cmake_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} "${_norvesta_cmake_dir}/mingw-w64")
# A static Qt for Windows (scripts/build-qt-windows.sh), for the dashboard:
#   -DNORVESTA_QT_WINDOWS=<its prefix>
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NORVESTA_QT_WINDOWS)
if(NORVESTA_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${NORVESTA_QT_WINDOWS}")
  set(Qt6_DIR "${NORVESTA_QT_WINDOWS}/lib/cmake/Qt6" CACHE PATH "")
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(nlohmann_json_DIR "${_norvesta_cmake_dir}/mingw-w64/nlohmann_json" CACHE PATH "")
set(GTest_DIR "${_norvesta_cmake_dir}/mingw-w64/GTest" CACHE PATH "")

# Test programs (and gtest_discover_tests) run under Wine, in the build's own
# prefix; the wrapper sets up that prefix and a display-less environment.
set(CMAKE_CROSSCOMPILING_EMULATOR "${_norvesta_cmake_dir}/../tests/wine/wine-run.sh")
# List the tests when ctest runs (under Wine), not at build time: the build
# then needs no Wine prefix.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
