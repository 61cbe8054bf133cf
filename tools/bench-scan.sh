#!/usr/bin/env bash
# Times one whole norvesta-scan, live (this machine) and from a fixture
# machine, with hyperfine. Target: under 50 ms wall time per scan.
#
#   tools/bench-scan.sh [BUILD_DIR] [MACHINE]
#
# BUILD_DIR defaults to ./build, MACHINE to desktop_nvidia (a folder under
# tests/standins/machines). Extra hyperfine options: HYPERFINE_OPTS.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
machine=${2:-desktop_nvidia}
scan="$build/bin/norvesta-scan"
fixture="$here/tests/standins/machines/$machine/fixture.json"

for f in "$scan" "$build/bin/standins/powershell" "$fixture"; do
  [[ -e "$f" ]] || { echo "missing: $f (build the norvesta-scan and norvesta_standins targets)" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

# Each run must be a full, successful scan.
env -u NORVESTA_FIXTURE "$scan" >/dev/null
NORVESTA_FIXTURE="$fixture" "$scan" >/dev/null

# shellcheck disable=SC2086
hyperfine -N --warmup 3 --min-runs 20 ${HYPERFINE_OPTS:-} \
  --command-name "live scan" "env -u NORVESTA_FIXTURE $scan" \
  --command-name "fixture scan ($machine)" "env NORVESTA_FIXTURE=$fixture $scan"
