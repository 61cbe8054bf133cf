#!/usr/bin/env bash
# Peak memory and time of the second look on a huge answer: about 830 000
# installed programs in one 15.5 MiB answer (just under the runner's 16 MiB
# bound), of which the 20 000 kept have distinct names, the scan's own
# queries answered as on desktop_nvidia. Not a test.
#
#   tools/bench-huge-answer.sh [BUILD_DIR]
#
# Measures `norvesta-scan --extended` and, when it is built, the dashboard
# (norvesta-bench-startup --extended, offscreen) with /usr/bin/time -v, whose
# peak is the largest of the program and the stand-ins it ran (each of which
# reads the 15.5 MiB fixture). KEEP_WORK=1 keeps the generated fixture.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"' EXIT

python3 - "$here" "$work/fixture.json" <<'PY'
import json, sys
here, target = sys.argv[1], sys.argv[2]
machines = f"{here}/tests/standins/machines"
fixture = json.load(open(f"{machines}/desktop_nvidia/fixture.json"))
healthy = json.load(open(f"{machines}/extended/win11_laptop_healthy/fixture.json"))["powershell"]
# The 20 000 programs kept are real rows: distinct names (exact duplicates
# are merged), each with a version and a publisher. The ones past them are
# only counted, 18 bytes each (a number as name, which the decoder also
# takes), as many as fit in 15.5 MiB, just under the runner's 16 MiB bound.
kept = ['{"DisplayName":"Programa %05d","DisplayVersion":"%d.%d.%d","Publisher":"Editor %d"}'
        % (i, i % 7 + 1, i % 13, i, i % 97) for i in range(20000)]
head = '{"programs":[' + ",".join(kept)
tail = '],"startup":[],"servicing":{"error":"failed"},"last_update":null}\r\n'
rest = (int(15.5 * 2**20) - len(head) - len(tail)) // 18
answer = head + ',{"DisplayName":0}' * rest + tail
fixture["powershell"]["ExtendedInventory"] = {"stdout": answer}
fixture["powershell"]["HealthInventory"] = healthy["HealthInventory"]
json.dump(fixture, open(target, "w"))
print(f"answer: {len(answer) / 2**20:.2f} MiB, {20000 + rest} programs, the first 20000 with distinct names")
PY

measure() {
  local name=$1
  shift
  NORVESTA_FIXTURE="$work/fixture.json" /usr/bin/time -v "$@" >"$work/out" 2>"$work/time" || {
    tail -n 30 "$work/time"
    exit 1
  }
  echo "$name: $(grep -E 'Maximum resident' "$work/time" | sed 's/.*: //') kB peak RSS," \
    "$(grep -E 'Elapsed \(wall' "$work/time" | sed 's/.*: //') wall"
}

measure "norvesta-scan --extended" "$build/bin/norvesta-scan" --extended
# The kept programs must be 20 000 rows, or the figures measure less.
python3 -c 'import json,sys
p = json.load(open(sys.argv[1]))["extended"]["programs"]
print("  programs kept", p["count"], "left out", p["left_out"])
sys.exit(p["count"] != 20000 and "the kept programs are not 20000 rows")' "$work/out"
if [[ -x "$build/bin/norvesta-bench-startup" ]]; then
  export QT_QPA_PLATFORM=offscreen
  measure "dashboard (scan, second look, Software shown)" \
    "$build/bin/norvesta-bench-startup" --extended
  # /usr/bin/time gives the largest of the process and its stand-ins.
  echo "  the dashboard's own $(grep -E '^peak RSS' "$work/out" | tr -s ' \t' ' ')"
fi
