#!/usr/bin/env bash
# Whole scans of the Windows build under Wine: norvesta-scan.exe runs with
# Wine's own cmd.exe splitting the command lines and Wine's own wmic.exe
# answering the OS caption; the project's powershell.exe and nvidia-smi.exe
# stand-ins answer from each fixture machine. The comparison driver is the
# native whole-scan test program (tests/standins), pointed at the Wine run.
#   whole-scans.sh DRIVER    DRIVER: the native norvesta_whole_scan_tests
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
norvesta_fixed_layout "$0" "$@"
driver="$1"
bin="$NORVESTA_BUILD_WIN/bin"
scan_exe="$bin/norvesta-scan.exe"

norvesta_wine_standins "$bin"

norvesta_wine_start
first_path_entry="$(wine cmd /c 'echo %PATH%' | tr -d '\r' | cut -d';' -f1)"
if [ "$first_path_entry" != "$WINEPATH" ]; then
  echo "Wine's PATH does not start with the stand-ins ($WINEPATH): $first_path_entry" >&2
  exit 1
fi

# The fixture machines: records and call logs. The driver hands the fixture
# and log paths over as Z:/... (Wine's drive of /).
NORVESTA_SCAN_COMMAND="wine $scan_exe" NORVESTA_SCAN_PATH_PREFIX="Z:" NORVESTA_SYSTEM_WMIC=1 \
  WINEDEBUG=err+all "$driver" --gtest_filter='Machines/*:MachineFolder.*'

# What only Wine's Windows APIs give, against the Unix side they come from.
fail=0
check() {  # name expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected '$2', got '$3'" >&2
    fail=1
  else
    echo "ok   $1: $3"
  fi
}
# The value after a key in the one-line JSON record: field '"os":{"name"'.
field() { sed -n "s/.*$1:\(\"[^\"]*\"\|[0-9.]*\).*/\1/p" <<<"$record" | tr -d '"'; }
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; print (d <= t) ? "yes" : "no" }'; }

fixture="$(norvesta_winpath "$NORVESTA_ROOT/tests/standins/machines/desktop_nvidia/fixture.json")"
record="$(NORVESTA_FIXTURE="$fixture" wine "$scan_exe")"
echo "$record"

check "computer_name is the host name in its own case" "$(hostname | cut -d. -f1)" "$(field '"computer_name"')"
check "user is the account's name" "$(id -un)" "$(field '"user"')"
caption="$(field '"os":{"name"')"
case "$caption" in
  "Microsoft Windows "*[![:space:]]) check "os.name is Wine's wmic caption, trimmed" yes yes ;;
  *) check "os.name is Wine's wmic caption, trimmed" "Microsoft Windows ..." "$caption" ;;
esac
mem_gib="$(awk '/^MemTotal:/ { printf "%.4f", $2 / 1048576 }' /proc/meminfo)"
check "ram.total_gb is MemTotal in GiB (within 0.1)" yes "$(near "$(field '"total_gb"')" "$mem_gib" 0.1)"
# C: is drive_c of the prefix: between the blocks free to the user and all
# free blocks (Wine reports the user's share for both).
read -r free_blocks avail_blocks block_size < <(stat -f -c '%f %a %S' "$WINEPREFIX/drive_c")
c_free="$(field '"c_free"')"
in_range="$(awk -v c="$c_free" -v f="$free_blocks" -v a="$avail_blocks" -v s="$block_size" \
  'BEGIN { g = 1073741824; print (c >= a * s / g - 0.2 && c <= f * s / g + 0.2) ? "yes" : "no" }')"
check "c_free is drive_c's free space in GiB" yes "$in_range"
check "fecha has the record's form" yes \
  "$(grep -Eq '^[0-3][0-9]/[01][0-9]/[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$' <<<"$(field '"fecha"')" && echo yes || echo no)"

# The extended inventory's two scripts through Wine's cmd.exe to the
# powershell.exe stand-in: each fixture machine's parts as the native run
# expects them (support is left out: it follows today's date).
parts='.extended | {programs, startup, servicing, last_update, security, disk_health, battery, devices}'
for dir in "$NORVESTA_ROOT"/tests/standins/machines/extended/*/; do
  [ -f "$dir/fixture.json" ] || continue
  got="$(NORVESTA_FIXTURE="$(norvesta_winpath "$dir/fixture.json")" wine "$scan_exe" --extended | jq -c "$parts")"
  want="$(jq -c "$parts" "$dir/expected.json")"
  check "extended inventory of $(basename "$dir")" yes "$([ "$got" = "$want" ] && echo yes || echo no)"
done
exit "$fail"
