#!/usr/bin/env bash
# Cross-builds the Windows dashboard into build-win-gui/: norvesta-dashboard.exe,
# norvesta-scan.exe (no Qt) and norvesta-pdf.exe (its PDF, with Qt), each one
# program with the GCC runtime (and Qt) linked in statically (no DLL beside
# them), plus the Windows stand-ins for the Wine tests. Builds Qt for Windows
# and libxlsxwriter first when their caches are missing
# (scripts/build-qt-windows.sh, scripts/build-xlsxwriter-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
qt_prefix="$(bash scripts/build-qt-windows.sh | tail -n 1)"
xlsxwriter_prefix="$(bash scripts/build-xlsxwriter-windows.sh | tail -n 1)"
cmake -S . -B build-win-gui -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DNORVESTA_QT_WINDOWS="$qt_prefix" \
  -DNORVESTA_XLSXWRITER_PREFIX="$xlsxwriter_prefix" \
  -DNORVESTA_BUILD_TESTS=OFF -DNORVESTA_BUILD_BENCHMARKS=OFF "$@" >/dev/null
cmake --build build-win-gui --target norvesta-dashboard norvesta-scan norvesta-pdf norvesta_standins
for exe in norvesta-dashboard norvesta-scan norvesta-pdf; do
  x86_64-w64-mingw32-strip "build-win-gui/bin/$exe.exe"
done
ls -l build-win-gui/bin/norvesta-dashboard.exe build-win-gui/bin/norvesta-scan.exe build-win-gui/bin/norvesta-pdf.exe | awk '{ printf "%s  %.1f MB\n", $NF, $5 / 1048576 }'
