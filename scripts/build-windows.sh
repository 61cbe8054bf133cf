#!/usr/bin/env bash
# Cross-builds the Windows side into build-win/ with MinGW-w64: the scan
# library, norvesta-scan.exe, the stand-ins and the scan unit tests. The Qt
# dashboard is not part of this build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-win -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVESTA_BUILD_GUI=OFF -DNORVESTA_BUILD_BENCHMARKS=OFF "$@"
cmake --build build-win
