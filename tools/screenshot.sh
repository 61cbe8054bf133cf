#!/usr/bin/env bash
# Screenshots of the dashboard under Xvfb: the welcome screen, the scan
# running, the completion dialog of a real scan, the summary, the hardware
# screen (top and scrolled), a further section and the keyboard focus, at
# 1100x720, 900x440, 640x480 and 400x300 (or the sizes in NORVESTA_SHOT_SIZES).
#
#   bash tools/screenshot.sh [BUILD_DIR] [OUT_DIR]
#
# Needs Xvfb, ImageMagick (import) and xdotool. With NORVESTA_FIXTURE set, the
# stand-ins answer from that fixture instead of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-out/screenshots}
bin="$build/bin/norvesta-dashboard"
for tool in Xvfb import xdotool; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (apt-get install xvfb imagemagick xdotool)" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "screenshot.sh: $bin not built (bash scripts/build.sh)" >&2; exit 1; }
mkdir -p "$out"

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Waits up to $2 seconds for a window named $1; prints its id.
wait_window() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

shot() { import -window root "$out/$1.png"; echo "  $out/$1.png"; }

for size in ${NORVESTA_SHOT_SIZES:-1100x720 900x440 640x480 400x300}; do
  w=${size%x*}
  h=${size#*x}
  # Xvfb picks a free display number and writes it to the file.
  display_file="$out/.display"
  : > "$display_file"
  Xvfb -displayfd 3 -screen 0 "${w}x${h}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 50; i++)); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=:$(tr -d '[:space:]' < "$display_file")
  rm -f "$display_file"
  for ((i = 0; i < 50; i++)); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

  echo "$size:"
  QT_QPA_PLATFORM=xcb "$bin" >/dev/null 2>&1 &
  app_pid=$!
  win=$(wait_window "Norvesta Dashboard" 20)
  # No window manager: place and size the window by hand.
  xdotool windowmove "$win" 0 0 windowsize "$win" "$w" "$h"
  sleep 1
  shot "$size-1-welcome"

  # The scan button sits in the sidebar just below the brand.
  xdotool mousemove --window "$win" 100 110 click 1
  sleep 0.3
  shot "$size-2-scanning"
  dialog=$(wait_window "Escaneo completado" 120) || { echo "no completion dialog" >&2; shot "$size-error"; exit 1; }
  sleep 0.5
  shot "$size-3-dialog"
  # Close it with a click on its button (bottom right). A key sent to a
  # window that Qt replaces meanwhile can stay held down in the X server.
  for ((i = 0; i < 20; i++)); do
    dialog=$(xdotool search --onlyvisible --name "Escaneo completado" 2>/dev/null | head -n1) || break
    [ -n "$dialog" ] || break
    if geometry=$(xdotool getwindowgeometry --shell "$dialog" 2>/dev/null); then
      eval "$geometry"
      xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 25)) click 1 2>/dev/null || true
    fi
    sleep 0.5
  done
  sleep 0.5
  shot "$size-4-resumen"

  # Section buttons: 30 px each from y = 160 (Resumen).
  xdotool mousemove --window "$win" 100 205 click 1
  sleep 0.8
  shot "$size-5-hardware"
  xdotool mousemove --window "$win" $((w / 2 + 100)) $((h / 2)) click 5 click 5 click 5
  sleep 0.5
  shot "$size-6-hardware-scrolled"
  xdotool mousemove --window "$win" 100 265 click 1
  sleep 0.8
  shot "$size-7-seguridad"
  # From the keyboard: Tab to the next section button, Enter, then Tab on to
  # the content and scroll it with Page Down.
  xdotool key --window "$win" Tab Return
  sleep 0.8
  shot "$size-8-keyboard"
  xdotool key --window "$win" Tab Tab Tab Tab Tab Tab Tab Tab Next
  sleep 0.5
  shot "$size-9-content-focus"

  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
  kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
done
