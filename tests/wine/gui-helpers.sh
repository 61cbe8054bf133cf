# Sourced by the Wine GUI tests (after wine-env.sh, with $work set to the
# test's temporary folder): checks that count failures, a display of the
# test's own, the windows it waits for, the fixture machine it scans and the
# clean-up at exit.

failures=0
ok() { echo "ok   $*"; }
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
check() {  # name expected actual
  if [ "$2" == "$3" ]; then ok "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

xvfb_pid=""
app_pid=""
# Ends the program under test, Wine and the display; removes $work.
norvesta_gui_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# A display of WIDTHxHEIGHT in place of the one before, as DISPLAY; further
# arguments go to Xvfb.
norvesta_xvfb() {
  local size="$1"
  shift
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  : >"$work/display"
  Xvfb -displayfd 3 "$@" -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
}

# Waits up to $2 seconds for a visible window whose name is exactly $1;
# prints its id.
wait_window() {
  local i id
  for ((i = 0; i < $2 * 10; i++)); do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}
wait_gone() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# A desktop's scan answers with a healthy laptop's second look (installed and
# start-up programs, servicing, security checks, component health), the
# second look's answers $2 ms late (default none); written to $1.
norvesta_gui_machine() {
  jq -s --argjson late "${2:-0}" \
    '.[0] * {powershell: (.[0].powershell + (.[1].powershell | if $late > 0 then map_values(. + {delay_ms: $late}) else . end))}' \
    "$NORVESTA_ROOT/tests/standins/machines/desktop_nvidia/fixture.json" \
    "$NORVESTA_ROOT/tests/standins/machines/extended/win11_laptop_healthy/fixture.json" >"$1"
}
