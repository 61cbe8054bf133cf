#!/usr/bin/env bash
# Every figure of the README's performance table, measured in one run and
# printed as that table with the machine and the commit (tools/measure.py
# holds the entries). Under an Xvfb of its own for the dashboard's figures.
#
#   bash tools/measure.sh [BUILD_DIR] [--dry-run] [--only REGEX] [--runs N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for a in "$@"; do
  [[ "$a" == --dry-run ]] && exec python3 "$here/measure.py" "$@"
done
exec xvfb-run -a -s "-screen 0 1100x720x24" python3 "$here/measure.py" "$@"
