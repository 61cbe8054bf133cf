#!/usr/bin/env bash
# The Windows dashboard: builds Qt for Windows when its cache is missing
# (scripts/build-qt-windows.sh), cross-builds and packages the programs
# (scripts/package-windows.sh), then uses the window under Wine on Xvfb
# (tests/wine/gui-test.sh). Needs no display of its own. Arguments go to the
# CMake configure step of the dashboard's build.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash scripts/package-windows.sh "$@"
bash tests/wine/gui-test.sh
echo "test-windows-dashboard.sh: $(( $(date +%s) - started )) s"
