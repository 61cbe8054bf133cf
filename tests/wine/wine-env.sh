# Sourced by the Wine test scripts: the build's own Wine prefix, no display,
# no Mono/Gecko install dialogs, no debug chatter.
NORVESTA_ROOT="${NORVESTA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
NORVESTA_BUILD_WIN="${NORVESTA_BUILD_WIN:-$NORVESTA_ROOT/build-win}"
export WINEPREFIX="${WINEPREFIX:-$NORVESTA_BUILD_WIN/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

# Wine 8 now and then fails to start a process when the kernel randomises the
# address space ("failed to map the shared user data", about one start in a
# few thousand). A Wine script runs itself again with a fixed layout where the
# system allows it, so that every Wine process it starts has one too:
#   norvesta_fixed_layout "$0" "$@"    (before any cd)
norvesta_fixed_layout() {
  if [ -z "${NORVESTA_FIXED_LAYOUT:-}" ] && setarch -R true 2>/dev/null; then
    export NORVESTA_FIXED_LAYOUT=1
    exec setarch -R bash "$@"
  fi
}

# Creates the prefix once; later calls find it ready.
norvesta_wine_init() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine prefix $WINEPREFIX could not be created" >&2; return 1; }
  fi
}

# Unix path -> the Windows path Wine gives it (Z: maps /).
norvesta_winpath() {
  local p
  p="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  printf 'Z:%s' "${p//\//\\}"
}

# Creates the prefix if needed and keeps one server running (until
# "wineserver -k"), so that no Wine program pays the start-up. The first
# program of a fresh server also starts Wine's own services, which inherit its
# standard handles: it runs here, on /dev/null, so that no later pipe (a
# command substitution, ctest's) is held open by them.
norvesta_wine_start() {
  norvesta_wine_init
  wineserver -p </dev/null >/dev/null 2>&1 || true  # 2 when one runs already
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

# Puts the project's powershell.exe and nvidia-smi.exe stand-ins of the build
# ($1: its bin folder) first on Wine's search path; wmic stays Wine's own.
# WINEPATH goes before Wine's PATH, and so before Wine's own powershell.exe
# (a stub that prints nothing, in system32\WindowsPowerShell\v1.0).
norvesta_wine_standins() {
  local standins="$NORVESTA_BUILD_WIN/wine-standins"
  rm -rf "$standins"
  mkdir -p "$standins"
  cp "$1/standins/powershell.exe" "$1/standins/nvidia-smi.exe" "$standins/"
  export WINEPATH
  WINEPATH="$(norvesta_winpath "$standins")"
}
