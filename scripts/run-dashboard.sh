#!/usr/bin/env bash
# Installs what is missing, builds, and starts the dashboard.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run-dashboard.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it from a desktop session, or under a virtual display:
  xvfb-run -a build/bin/norvesta-dashboard
or take screenshots of it with:
  bash tools/screenshot.sh build
MSG
  exit 1
fi
exec build/bin/norvesta-dashboard
