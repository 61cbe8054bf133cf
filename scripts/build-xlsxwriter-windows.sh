#!/usr/bin/env bash
# Builds libxlsxwriter (the dashboard's .xlsx workbooks) as a static library
# for 64-bit Windows with MinGW-w64, from Debian's own source package of the
# version the host has, and installs it into a cache outside the clone beside
# Qt for Windows. Does nothing when that cache is already complete. zlib comes
# from Debian's libz-mingw-w64-dev; minizip, the temporary files and the
# locale-independent number printing from the library's own third_party/.
#
#   bash scripts/build-xlsxwriter-windows.sh        # prints the prefix on the last line
#   NORVESTA_QT_WINDOWS_CACHE=/some/dir bash scripts/build-xlsxwriter-windows.sh
#
# The source comes through a private apt configuration (a deb-src entry of
# our own), so the machine's sources stay untouched.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

version=1.1.4
src_version=1.1.4-2
cache_root="${NORVESTA_QT_WINDOWS_CACHE:-/var/cache/norvesta}"

options=(
  -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  -DUSE_SYSTEM_MINIZIP=OFF -DUSE_DTOA_LIBRARY=ON -DUSE_STANDARD_TMPFILE=OFF
)
key="$( { echo "$src_version"; printf '%s\n' "${options[@]}"; cat "$here/../cmake/mingw-w64.cmake"; } |
        sha256sum | cut -c1-12)"
prefix="$cache_root/xlsxwriter-$version-mingw-static-$key"
work="$cache_root/xlsxwriter-$version-work"

if [ -f "$prefix/.complete" ]; then
  echo "libxlsxwriter for Windows: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

for tool in x86_64-w64-mingw32-gcc-posix dpkg-source ninja cmake; do
  command -v "$tool" >/dev/null || { echo "build-xlsxwriter-windows: $tool is missing (run scripts/install-deps.sh)" >&2; exit 1; }
done
[ -f /usr/x86_64-w64-mingw32/include/zlib.h ] ||
  { echo "build-xlsxwriter-windows: zlib for MinGW is missing (libz-mingw-w64-dev, scripts/install-deps.sh)" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/sourceparts"
cd "$work"
echo "libxlsxwriter for Windows: fetching the source package libxlsxwriter $src_version" >&2
cat > apt/sources.list <<'SOURCES'
deb-src http://deb.debian.org/debian bookworm main
SOURCES
apt_opts=(-o "Dir::Etc::sourcelist=$work/apt/sources.list"
          -o "Dir::Etc::sourceparts=$work/apt/sourceparts"
          -o "Dir::State::Lists=$work/apt/lists"
          -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -qq
apt-get "${apt_opts[@]}" source --download-only "libxlsxwriter=$src_version" >/dev/null
dpkg-source -x "libxlsxwriter_$src_version.dsc" src >/dev/null 2>&1

echo "libxlsxwriter for Windows: building" >&2
cmake -S src -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${options[@]}" > configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }
cmake --build build > build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
cmake --install build > install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "libxlsxwriter for Windows: installed in $prefix ($(du -sh "$prefix" | cut -f1))" >&2
echo "$prefix"
