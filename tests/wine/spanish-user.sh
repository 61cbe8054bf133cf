#!/usr/bin/env bash
# The Windows programs as a Spanish-speaking user runs them: signed in as
# «José Muñoz» in a Wine prefix of its own (es-ES, code pages 1252 and 850),
# the zip unpacked in C:\users\José Muñoz\Descargas\Norvesta Dashboard.
# - The window fits the screen's work area (the taskbar left out) with its
#   title bar on screen: 1920 x 1080 at 150 % and 1366 x 768 at 100 %; at
#   each a scan, with screenshots before it, while the second look runs and
#   after it.
# - The window's icon is the program's own, and both programs hold it under
#   the name Qt looks for; the dashboard asks Windows for a dark frame.
# - norvesta-scan.exe --extended --html and --pdf write into the user's
#   Descargas folder and into a folder named "Łódź".
#
#   spanish-user.sh [SCREENSHOT_DIR]     (default: build-win-gui/gui-shots-es)
#
# Needs the zip of scripts/package-windows.sh, the stand-ins of
# scripts/build-windows-dashboard.sh, Xvfb, xdotool, xprop, ImageMagick,
# poppler-utils, jq and the es_ES.UTF-8 locale (scripts/install-deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
export NORVESTA_BUILD_WIN="${NORVESTA_BUILD_WIN:-$root/build-win-gui}"
# The account and the language: Wine names the profile folder and the
# account after USER, and takes its locale (and so the code pages) from the
# Unix one.
export USER="José Muñoz" LOGNAME="José Muñoz" USERNAME="José Muñoz"
export LANG=es_ES.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LC_NUMERIC
export WINEPREFIX="$NORVESTA_BUILD_WIN/wineprefix-es"
source "$(dirname "$0")/wine-env.sh"
norvesta_fixed_layout "$0" "$@"
shots="${1:-$NORVESTA_BUILD_WIN/gui-shots-es}"
bin="$NORVESTA_BUILD_WIN/bin"
zip="$(ls "$root"/dist/norvesta-dashboard-*-windows-x64.zip 2>/dev/null | tail -n 1 || true)"
[ -n "$zip" ] || { echo "spanish-user: no zip in dist/ (bash scripts/package-windows.sh)" >&2; exit 1; }
[ -f "$bin/standins/powershell.exe" ] || { echo "spanish-user: no stand-ins in $bin (scripts/build-windows-dashboard.sh)" >&2; exit 1; }
locale -a 2>/dev/null | grep -qix 'es_ES.utf8' || { echo "spanish-user: no es_ES.UTF-8 locale (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$shots"
rm -f "$shots"/*.png
work="$(mktemp -d)"
started=$(date +%s)

source "$(dirname "$0")/gui-helpers.sh"
trap norvesta_gui_cleanup EXIT

# --- the account's prefix ---------------------------------------------------
created=""
[ -f "$WINEPREFIX/system.reg" ] || created=1
norvesta_wine_init
profile="$WINEPREFIX/drive_c/users/$USER"
[ -d "$profile" ] || { echo "spanish-user: Wine made no profile folder for $USER" >&2; ls "$WINEPREFIX/drive_c/users" >&2; exit 1; }
if [ -n "$created" ]; then
  norvesta_wine_start
  while read -r key name type value; do
    wine reg add "$key" /v "$name" /t "$type" /d "$value" /f >/dev/null 2>&1
  done <<'EOF'
HKLM\System\CurrentControlSet\Control\Nls\CodePage ACP REG_SZ 1252
HKLM\System\CurrentControlSet\Control\Nls\CodePage OEMCP REG_SZ 850
HKCU\Software\Wine Version REG_SZ win10
HKCU\Software\Wine\Fonts\Replacements Arial REG_SZ Liberation Sans
HKCU\Software\Wine\Debug RelayInclude REG_SZ dwmapi.DwmSetWindowAttribute
EOF
  wineserver -k
  wineserver -w
  echo "spanish-user: prefix for «$USER» made in $(( $(date +%s) - started )) s"
fi
# The user's folders are links to the Unix home in a new prefix: Descargas
# is a folder of its own, as on Windows.
downloads="$profile/Descargas"
rm -rf "$downloads"
mkdir -p "$downloads/Łódź"
(cd "$downloads" && unzip -q "$zip" && mv norvesta-dashboard-*-windows-x64 "Norvesta Dashboard")
app_dir="$downloads/Norvesta Dashboard"
app_win='C:\users\José Muñoz\Descargas\Norvesta Dashboard'
rm -rf "$profile/AppData/Local/Orrinvale"

norvesta_wine_standins "$bin"
# The second look's answers are 4 s late, so that a screenshot finds it
# running.
machine="$work/machine.json"
norvesta_gui_machine "$machine" 4000
export NORVESTA_FIXTURE
NORVESTA_FIXTURE="$(norvesta_winpath "$machine")"

# What Windows says: the probe is built here, as the test runs.
probe="$work/window_probe.exe"
x86_64-w64-mingw32-g++ -O1 -municode -static -o "$probe" "$root/tests/wine/window_probe.cpp" -lgdi32
# key=value lines of the probe into shell variables named p_key.
probe_into() { eval "$(wine "$probe" "$@" | tr -d '\r' | sed -n 's/^\([a-z_]*\)=\(.*\)$/p_\1="\2"/p')"; }

title="Norvesta Dashboard — Orrinvale"
# A screen of W x H with a taskbar of T px and Windows' scaling at DPI:
# the window opens, fits and scans.
one_screen() {
  local w="$1" h="$2" taskbar="$3" dpi="$4" name="$5"
  local scale_pct=$((dpi * 100 / 96))
  echo "--- $name: ${w} x ${h} at ${scale_pct} %, taskbar of ${taskbar} px (at $(( $(date +%s) - started )) s)"
  # The scaling, read as Wine starts, and a display of this size for a new
  # server.
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  # -noreset: the work area set on the root window outlives xprop's visit.
  norvesta_xvfb "${w}x${h}" -noreset
  # The work area Wine gives Windows: the screen less a taskbar at the bottom.
  xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $w, $((h - taskbar))"
  norvesta_wine_start

  probe_into system
  check "$name: the account is «José Muñoz»" "José Muñoz" "$p_user"
  check "$name: its profile folder" 'C:\users\José Muñoz' "$p_profile"
  check "$name: code pages (ANSI, OEM)" "1252 850" "$p_acp $p_oemcp"
  check "$name: locale" "es-ES" "$p_locale"
  check "$name: scaling (DPI)" "$dpi" "$p_dpi"
  check "$name: work area" "0,0,$w,$((h - taskbar))" "$p_work"

  (cd "$app_dir" && WINEDEBUG=-all,+relay wine "$app_win\\norvesta-dashboard.exe" >"$work/app-$name.log" 2>&1) &
  app_pid=$!
  local win
  if ! win="$(wait_window "$title" 60)"; then
    fail "$name: window \"$title\" did not appear"
    app_pid=""
    return
  fi
  sleep 1
  probe_into window "$title"
  # Windows 10 and 11 draw the sizing border outside the visible frame (the
  # frame Qt fits): left, right and bottom, SM_CXSIZEFRAME + SM_CXPADDEDBORDER.
  local fl ft fr fb cl ct cr cb wl wt wr wb border
  IFS=, read -r fl ft fr fb <<<"$p_frame"
  IFS=, read -r cl ct cr cb <<<"$p_client"
  IFS=, read -r wl wt wr wb <<<"$p_work"
  border="$p_border"
  local vl=$((fl + border)) vr=$((fr - border)) vb=$((fb - border))
  echo "     frame $p_frame, client $p_client ($((cr - cl)) x $((cb - ct))), work area $p_work, sizing border $border"
  check "$name: the title bar is on screen" yes "$([ "$ft" -ge "$wt" ] && [ "$ft" -lt "$ct" ] && echo yes || echo no)"
  check "$name: the visible frame lies in the work area" yes \
    "$([ "$vl" -ge "$wl" ] && [ "$vr" -le "$wr" ] && [ "$vb" -le "$wb" ] && echo yes || echo no)"
  # 1100 x 720 where that fits; else the side that does not fit spans the work
  # area (within a pixel of rounding).
  local want_w=$((1100 * dpi / 96)) want_h=$((720 * dpi / 96))
  check "$name: width is the wanted one or spans the work area" yes \
    "$([ $((cr - cl)) -eq "$want_w" ] || { [ $((vl - wl)) -le 1 ] && [ $((wr - vr)) -le 1 ]; } && echo yes || echo no)"
  check "$name: height is the wanted one or spans the work area" yes \
    "$([ $((cb - ct)) -eq "$want_h" ] || { [ $((ft - wt)) -le 1 ] && [ $((wb - vb)) -le 1 ]; } && echo yes || echo no)"
  check "$name: a window, not maximised" no "$p_maximised"

  # Qt asks for the system's frame as it makes the window; the dashboard then
  # asks for the dark one.
  local dark_calls
  dark_calls="$(grep -c 'Call dwmapi.DwmSetWindowAttribute([0-9a-f]*,00000014,[0-9a-f]*,00000004)' "$work/app-$name.log" || true)"
  check "$name: the dark frame is asked for (DWMWA_USE_IMMERSIVE_DARK_MODE after Qt's own)" yes \
    "$([ "$dark_calls" -ge 2 ] && echo yes || echo no)"

  # The icon Wine hands the desktop (from the window's class) against the
  # program's .ico at the same size.
  xprop -id "$win" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //' | tr ',' '\n' | tr -d ' ' >"$work/icon.txt"
  local icon_size
  icon_size="$(head -n 1 "$work/icon.txt")"
  convert "$root/app/windows/norvesta.ico" -format '%w %p\n' info: >"$work/ico-frames.txt"
  local frame_index
  frame_index="$(awk -v s="$icon_size" '$1 == s { print $2; exit }' "$work/ico-frames.txt")"
  local same=no
  if [ -n "$frame_index" ]; then
    convert "$root/app/windows/norvesta.ico[$frame_index]" -depth 8 rgba:"$work/ico.rgba"
    same="$(python3 - "$work/icon.txt" "$work/ico.rgba" <<'PY'
import sys
values = [int(v) for v in open(sys.argv[1]).read().split()]
w, h, pixels = values[0], values[1], values[2:]
ico = open(sys.argv[2], "rb").read()
for i in range(w * h):
    p = pixels[i]
    r, g, b, a = ico[4 * i:4 * i + 4]
    got = ((p >> 24) & 255, (p >> 16) & 255, (p >> 8) & 255, p & 255)
    if got[0] != a or (a and got[1:] != (r, g, b)):
        print("no")
        break
else:
    print("yes")
PY
)"
  fi
  check "$name: the window's icon is the program's own (${icon_size:-?} px)" yes "$same"

  # The controls at 100 %, in the client area (the X window): the scan button
  # and Seguridad, whose checklist comes with the second look.
  local s_x=$((100 * dpi / 96)) s_y=$((109 * dpi / 96)) security_y=$(((173 + 3 * 29) * dpi / 96))
  import -window root "$shots/$name-1-before-scan.png"
  xdotool mousemove --window "$win" "$s_x" "$s_y" click 1
  if wait_window "Escaneo completado" 120 >/dev/null; then
    ok "$name: \"Escanear PC\" ends in the \"Escaneo completado\" dialog"
    xdotool key Return
    wait_gone "Escaneo completado" 10 || fail "$name: the dialog stayed open after Enter"
  else
    fail "$name: no \"Escaneo completado\" dialog within 120 s"
  fi
  xdotool mousemove --window "$win" "$s_x" "$security_y" click 1
  sleep 0.7
  import -window root "$shots/$name-2-second-look-running.png"
  # The history keeps the scan in the account's own folder; once the second
  # look has arrived it is kept with it.
  local kept=""
  for _ in $(seq 200); do
    kept="$(grep -l '"extended"' "$profile"/AppData/Local/Orrinvale/*/scan-*.json 2>/dev/null | head -n 1 || true)"
    [ -n "$kept" ] && break
    sleep 0.1
  done
  check "$name: the scan is kept with its second look in «José Muñoz»'s AppData" yes "$([ -n "$kept" ] && echo yes || echo no)"
  sleep 0.7
  import -window root "$shots/$name-3-after.png"
  xdotool key --window "$win" alt+F4 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

one_screen 1920 1080 48 144 150pc-1920x1080
one_screen 1366 768 40 96 100pc-1366x768

# --- both programs carry the icon Qt looks for -------------------------------
echo "--- the programs (at $(( $(date +%s) - started )) s)"
for exe in norvesta-dashboard.exe norvesta-scan.exe; do
  check "$exe holds its icon as IDI_ICON1" IDI_ICON1 "$(wine "$probe" icon "$app_win\\$exe" | tr -d '\r' | sed 's/.*=//')"
done

# --- norvesta-scan.exe writes where the user keeps things ---------------------
# Each document on its own run, so that a refused one hides no other.
NORVESTA_FIXTURE="$(norvesta_winpath "$root/tests/standins/machines/desktop_nvidia/fixture.json")"
for folder in 'Descargas' 'Descargas\Łódź'; do
  unix_folder="$profile/${folder//\\//}"
  for kind in html pdf; do
    target="C:\\users\\José Muñoz\\$folder\\informe de prueba.$kind"
    out="$unix_folder/informe de prueba.$kind"
    rm -f "$out"
    status=0
    (cd "$app_dir" && wine "$app_win\\norvesta-scan.exe" --extended "--$kind" "$target" >"$work/scan.out" 2>"$work/scan.err") ||
      status=$?
    case "$kind" in
      html) valid="$(grep -q '</html>' "$out" 2>/dev/null && echo yes || echo no)" ;;
      pdf) valid="$(pdfinfo "$out" 2>/dev/null | grep -q '^Pages: *[1-9]' && echo yes || echo no)" ;;
    esac
    if [ "$status" -eq 0 ] && [ "$valid" = yes ]; then
      ok "norvesta-scan.exe --extended --$kind $target"
    else
      fail "norvesta-scan.exe --extended --$kind $target: exit $status, file written: $valid; $(tr -d '\r' <"$work/scan.err" | head -n 3)"
    fi
  done
done

echo "spanish-user: $(( $(date +%s) - started )) s; screenshots in $shots"
if [ "$failures" -gt 0 ]; then
  echo "spanish-user: $failures failed" >&2
  exit 1
fi
echo "spanish-user: all passed"
