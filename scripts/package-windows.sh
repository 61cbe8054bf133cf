#!/usr/bin/env bash
# Packs the Windows programs into dist/norvesta-dashboard-<version>-windows-x64.zip:
# norvesta-dashboard.exe, norvesta-scan.exe with norvesta-pdf.exe beside it (its
# PDF writer), a short read-me in Spanish and the Ansible fact script. Builds
# them first (scripts/build-windows-dashboard.sh, which gets this script's
# arguments).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${NORVESTA_SKIP_BUILD:-}" = 1 ] || bash scripts/build-windows-dashboard.sh "$@"
version="$(sed -n 's/^project(NorvestaDashboard VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
name="norvesta-dashboard-$version-windows-x64"
stage="build-win-gui/package/$name"
rm -rf "build-win-gui/package"
mkdir -p "$stage" dist
# norvesta-scan.exe finds norvesta-pdf.exe in its own folder.
cp build-win-gui/bin/norvesta-dashboard.exe build-win-gui/bin/norvesta-scan.exe build-win-gui/bin/norvesta-pdf.exe "$stage/"
# Windows line ends, so that any editor shows the read-me as written.
sed "s/@VERSION@/$version/; s/\$/\r/" packaging/windows/LEEME.txt > "$stage/LEEME.txt"
if [ -f contrib/ansible/norvesta.ps1 ]; then
  mkdir -p "$stage/ansible"
  cp contrib/ansible/norvesta.ps1 "$stage/ansible/"
fi
rm -f "dist/$name.zip"
(cd build-win-gui/package && TZ=UTC zip -q -X -r "../../dist/$name.zip" "$name")
echo "dist/$name.zip"
unzip -l "dist/$name.zip" | sed -n '4,$p' | sed '$d' | sed '$d'
