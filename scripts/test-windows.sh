#!/usr/bin/env bash
# The Windows side under Wine, in build-win/ and its own prefix
# (build-win/wineprefix): cross-builds the Windows binaries, runs their unit
# tests, then whole scans of the fixture machines through norvesta-scan.exe.
# Needs no display. Run after the native build (scripts/test.sh does), whose
# whole-scan driver compares the records; without one it builds its own.
# Arguments go to the CMake configure step of the Windows build
# (scripts/test.sh passes -DNORVESTA_WERROR=ON).
set -euo pipefail
source "$(dirname "$0")/../tests/wine/wine-env.sh"
norvesta_fixed_layout "$0" "$@"
cd "$(dirname "$0")/.."
started=$(date +%s)

# One server for the whole run, stopped at the end whatever happens.
norvesta_wine_start
trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true' EXIT

bash scripts/build-windows.sh "$@"

native_driver=build/bin/norvesta_whole_scan_tests
if [ ! -x "$native_driver" ]; then
  cmake -S . -B build-win/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVESTA_BUILD_GUI=OFF -DNORVESTA_BUILD_BENCHMARKS=OFF
  cmake --build build-win/native --target norvesta_whole_scan_tests
  native_driver=build-win/native/bin/norvesta_whole_scan_tests
fi

ctest --test-dir build-win --output-on-failure -j2
bash tests/wine/whole-scans.sh "$native_driver"

echo "test-windows.sh: $(( $(date +%s) - started )) s"
