#!/usr/bin/env bash
# Screenshots of the Windows dashboard under Wine on Xvfb (welcome, the
# completion dialog, the summary, every section), taken while the Wine GUI
# test uses the window as a person would.
#
#   bash tools/screenshot-windows.sh [OUT_DIR]     (default: out/screenshots-windows)
#
# Builds the Windows programs first when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/screenshots-windows}"
[ -f build-win-gui/bin/norvesta-dashboard.exe ] || bash scripts/build-windows-dashboard.sh
bash tests/wine/gui-test.sh "$out"
