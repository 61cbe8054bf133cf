#!/usr/bin/env bash
# The Windows dashboard under Wine on Xvfb, used as a person would use it:
# the window appears at 1100 x 720 with the dashboard's colours, "Escanear PC"
# ends in the "Escaneo completado" dialog with this machine's figures, every
# section opens, and closing the window during a scan leaves no process
# behind. The Windows stand-ins (powershell.exe, nvidia-smi.exe) answer from a
# fixture machine; wmic is Wine's own.
#
#   gui-test.sh [SCREENSHOT_DIR]     (default: build-win-gui/gui-shots)
#
# Needs the programs of scripts/build-windows-dashboard.sh, Xvfb, xdotool,
# ImageMagick, xclip and jq.
set -euo pipefail
export NORVESTA_BUILD_WIN="${NORVESTA_BUILD_WIN:-$(cd "$(dirname "$0")/../.." && pwd)/build-win-gui}"
source "$(dirname "$0")/wine-env.sh"
norvesta_fixed_layout "$0" "$@"
shots="${1:-$NORVESTA_BUILD_WIN/gui-shots}"
bin="$NORVESTA_BUILD_WIN/bin"
app="$bin/norvesta-dashboard.exe"
scan_exe="$bin/norvesta-scan.exe"
for f in "$app" "$scan_exe" "$bin/standins/powershell.exe"; do
  [ -f "$f" ] || { echo "gui-test: $f is missing (bash scripts/build-windows-dashboard.sh)" >&2; exit 1; }
done
mkdir -p "$shots"
work="$(mktemp -d)"

source "$(dirname "$0")/gui-helpers.sh"
trap norvesta_gui_cleanup EXIT
norvesta_xvfb 1280x800

# Wine's desktop process starts with the first program and must see the display.
norvesta_wine_start
# A Wine prefix has no Windows fonts: Arial, the dashboard's face, is
# Liberation Sans (metric-compatible, as fontconfig maps it on Linux).
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1

norvesta_wine_standins "$bin"

machine="$work/machine.json"
norvesta_gui_machine "$machine"
export NORVESTA_FIXTURE
NORVESTA_FIXTURE="$(norvesta_winpath "$machine")"

# Where the controls are at 1100 x 720 (window-relative): the scan button and
# the first of the nine section buttons, one below the other.
scan_x=100 scan_y=109
section_x=100 first_section_y=173 section_step=29

shot() { import -window root "$shots/$1.png"; }
# "RRGGBB" of the pixel at window-relative x, y in a screenshot.
pixel() { convert "$shots/$1.png" -format "%[hex:p{$((win_x + $2)),$((win_y + $3))}]" info: | cut -c1-6; }
click() { xdotool mousemove "$((win_x + $1))" "$((win_y + $2))" click 1; }

# What the dialog must say, from a scan of the same machine by norvesta-scan.exe.
record="$(wine "$scan_exe" | tr -d '\r')"
expected_dialog="$(jq -r '"Equipo: \(.system.computer_name)\nCPU: \(.cpu.name | explode | .[0:50] | implode)\nRAM: \(.ram.total_gb)"' <<<"$record" |
  awk '/^RAM: / { printf "RAM: %.1f GB\n", $2; next } { print }')"

# --- the window -------------------------------------------------------------
# The prefix outlives a run and the dashboard keeps every scan in its history
# (%LOCALAPPDATA%\Orrinvale\Norvesta): start from none, so that Informes has
# the first scan's layout.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Orrinvale
wine "$app" >"$work/app.log" 2>&1 &
app_pid=$!
title="Norvesta Dashboard — Orrinvale"
if ! win="$(wait_window "$title" 60)"; then
  fail "window \"$title\" did not appear"; cat "$work/app.log" >&2; exit 1
fi
ok "window \"$title\" appears"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
win_x=$X win_y=$Y
check "window size" "1100x720" "${WIDTH}x${HEIGHT}"
shot 1-welcome

# Points of each surface (window-relative) where no text lies, and the
# active section button (Resumen at start).
check "header colour (HEADER)" "062B63" "$(pixel 1-welcome 600 8)"
check "sidebar colour (SIDEBAR)" "0A1530" "$(pixel 1-welcome 10 700)"
check "section bar colour (HEADER)" "062B63" "$(pixel 1-welcome 1050 66)"
check "content colour (BG)" "0E1B3A" "$(pixel 1-welcome 700 600)"
check "active section button (ACTIVE)" "132050" "$(pixel 1-welcome 12 "$first_section_y")"

# --- a scan --------------------------------------------------------------
click "$scan_x" "$scan_y"
if dialog="$(wait_window "Escaneo completado" 120)"; then
  ok "\"Escanear PC\" ends in the \"Escaneo completado\" dialog"
  sleep 0.5
  shot 2-dialog
  # Ctrl+C copies a Windows message box: title, text and buttons.
  xdotool windowfocus "$dialog" 2>/dev/null || true
  xdotool key ctrl+c
  sleep 0.5
  copied="$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)"
  text="$(awk 'BEGIN { n = 0 } /^-+$/ { n++; next } n == 2' <<<"$copied")"
  buttons="$(awk 'BEGIN { n = 0 } /^-+$/ { n++; next } n == 3' <<<"$copied" | sed 's/ *$//')"
  check "dialog text matches the scanned machine" "$expected_dialog" "$text"
  check "dialog button in Spanish" "Aceptar" "$buttons"
  xdotool key Return
  wait_gone "Escaneo completado" 10 && ok "Enter closes the dialog" || fail "the dialog stayed open after Enter"
else
  fail "no \"Escaneo completado\" dialog within 120 s"
fi
sleep 0.5
shot 3-summary

# --- every section ---------------------------------------------------------
previous="$(md5sum <"$shots/3-summary.png")"
i=0
for key in resumen hardware rendimiento seguridad prevanta agentes software informes recomendaciones; do
  y=$((first_section_y + i * section_step))
  click "$section_x" "$y"
  sleep 0.7
  shot "4-section-$i-$key"
  check "section $key: its button is the active one (ACTIVE)" "132050" "$(pixel "4-section-$i-$key" 12 "$y")"
  now="$(md5sum <"$shots/4-section-$i-$key.png")"
  if [ "$i" -gt 0 ] && [ "$now" == "$previous" ]; then fail "section $key: the screen did not change"; fi
  previous="$now"
  i=$((i + 1))
done

# --- the second look -------------------------------------------------------
# Once it has arrived, "Copiar JSON" on Informes carries the same extended
# inventory as norvesta-scan.exe --extended of the same machine.
pick='select(.extended) | .extended | {programs, startup, servicing, security, disk_health, battery, devices}'
want_ext="$(wine "$scan_exe" --extended | tr -d '\r' | jq -c "$pick")"
got_ext=""
for ((try = 0; try < 20; try++)); do
  click "$section_x" "$((first_section_y + 7 * section_step))"  # Informes
  sleep 0.7
  click 403 356                                                  # "Copiar JSON", below the history's cards
  sleep 0.5
  got_ext="$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | jq -c "$pick" 2>/dev/null || true)"
  [ -n "$got_ext" ] && break
  sleep 1
done
shot 5-informes-copied
[ -n "$want_ext" ] || fail "norvesta-scan.exe --extended printed no extended inventory"
check "\"Copiar JSON\" carries the second look of norvesta-scan.exe --extended" "$want_ext" "$got_ext"

xdotool key --window "$win" alt+F4 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

# --- closing during a scan -------------------------------------------------
# Every query answers after 20 s, so the scan is surely running when the
# window closes.
jq '.powershell |= map_values(. + {delay_ms: 20000})' "$machine" >"$work/slow.json"
NORVESTA_FIXTURE="$(norvesta_winpath "$work/slow.json")" wine "$app" >"$work/app2.log" 2>&1 &
app_pid=$!
win="$(wait_window "$title" 60)" || { fail "second window did not appear"; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
win_x=$X win_y=$Y
click "$scan_x" "$scan_y"
running=""
for _ in $(seq 100); do
  if winedbg --command "info proc" 2>/dev/null | grep -qi 'powershell.exe'; then running=1; break; fi
  sleep 0.1
done
[ -n "$running" ] && ok "a scan command runs" || fail "no scan command seen running"
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key alt+F4
ended=""
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then ended=1; break; fi
  sleep 0.1
done
[ -n "$ended" ] && ok "closing during a scan ends the program" || fail "the program still runs 10 s after closing"
app_pid=""
sleep 1
left="$(winedbg --command "info proc" 2>/dev/null | grep -Ei 'norvesta|powershell|nvidia-smi|cmd\.exe' || true)"
if [ -z "$left" ]; then ok "no process left behind (Wine's process list)"; else fail "processes left behind: $left"; fi

echo "gui-test: screenshots in $shots"
if [ "$failures" -gt 0 ]; then
  echo "gui-test: $failures failed" >&2
  exit 1
fi
echo "gui-test: all passed"
