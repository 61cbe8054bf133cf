#!/usr/bin/env bash
# Times one whole norvesta-scan with hyperfine: live (this machine) beside its
# floor, a program that starts as many trivial processes the same way
# (norvesta-bench-process-floor: the scan's runner, found on PATH, one after
# another) — the scan's own stand-in asked nothing, which exits at once, and
# a minimal static program — and from a fixture machine; and
# `norvesta-scan --help`. Targets: the live scan within 1.3x the start of its
# own child processes, --help within 3 ms.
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
floor="$build/bin/norvesta-bench-process-floor"
fixture="$here/tests/standins/machines/$machine/fixture.json"

for f in "$scan" "$build/bin/standins/powershell" "$floor" "$fixture"; do
  [[ -e "$f" ]] || { echo "missing: $f (build norvesta-scan, norvesta_standins and norvesta-bench-process-floor)" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

# Each run must be a full, successful scan; the stand-ins' log counts the
# processes a live scan starts.
unset NORVESTA_FIXTURE
log=$(mktemp)
trap 'rm -f "$log"' EXIT
NORVESTA_STANDIN_LOG="$log" "$scan" >/dev/null
count=$(wc -l <"$log")
NORVESTA_FIXTURE="$fixture" "$scan" >/dev/null
"$floor" "$count"

# shellcheck disable=SC2086
hyperfine -N --warmup 5 --min-runs 40 ${HYPERFINE_OPTS:-} \
  --command-name "floor: its stand-in started $count times, asked nothing" "$floor $count powershell" \
  --command-name "floor: a minimal static program started $count times" "$floor $count" \
  --command-name "live scan ($count processes)" "$scan"
# shellcheck disable=SC2086
hyperfine -N --warmup 5 --min-runs 20 ${HYPERFINE_OPTS:-} \
  --command-name "fixture scan ($machine)" "env NORVESTA_FIXTURE=$fixture $scan" \
  --command-name "norvesta-scan --help" "$scan --help"
