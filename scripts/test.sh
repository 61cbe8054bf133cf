#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the native tests (unit, whole-scan, Qt offscreen), then the Windows
# binaries under Wine, the Windows dashboard under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Warnings are errors here: the tree builds warning-free natively and with
# MinGW, and stays so. Line tables only (-g1): a backtrace still names file
# and line, and the two builds compile about a third faster.
bash scripts/build.sh -DNORVESTA_WERROR=ON -DNORVESTA_LINE_TABLES_ONLY=ON
ctest --test-dir build --output-on-failure -j2
# No test may skip unseen: each one that did is named with its reason (as
# root, the tests of what an ordinary user is refused run as nobody).
bash tests/skipped-tests.sh build
if [ -f scripts/test-windows.sh ]; then
  bash scripts/test-windows.sh -DNORVESTA_WERROR=ON -DNORVESTA_LINE_TABLES_ONLY=ON
  bash tests/skipped-tests.sh build-win
fi
# The Windows dashboard: Qt for Windows (built once, then cached), the
# packaged programs, the window used under Wine.
bash scripts/test-windows-dashboard.sh -DNORVESTA_WERROR=ON
# The scan's decoders under libFuzzer with ASan and UBSan, 20 s per target.
bash scripts/fuzz.sh 20
