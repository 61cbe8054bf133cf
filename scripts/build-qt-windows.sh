#!/usr/bin/env bash
# Builds a static Qt 6 (Core, Gui, Widgets, Test, the Windows and offscreen
# platform plugins) for 64-bit Windows with MinGW-w64, from Debian's own source
# package of the Qt the host has, and installs it into a cache outside the
# clone. Does nothing when that cache is already complete.
#
#   bash scripts/build-qt-windows.sh            # prints the prefix on the last line
#   NORVESTA_QT_WINDOWS_CACHE=/some/dir bash scripts/build-qt-windows.sh
#
# The source comes through a private apt configuration (a deb-src entry of
# our own), so the machine's sources stay untouched.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

qt_version=6.4.2
src_version=6.4.2+dfsg-10
cache_root="${NORVESTA_QT_WINDOWS_CACHE:-/var/cache/norvesta}"

# Everything that changes the result goes into the key, so a changed option
# or patch builds a new cache beside the old one instead of reusing it.
features=(
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
  -DFEATURE_zstd=OFF -DFEATURE_testlib=ON
)
source_key="$( { echo "$src_version"; cat "$here/qt-windows/qtbase-6.4.2-mingw.patch"; } | sha256sum | cut -c1-12)"
key="$( { echo "$source_key"; printf '%s\n' "${features[@]}"; cat "$here/qt-windows/toolchain.cmake"; } |
        sha256sum | cut -c1-12)"
prefix="$cache_root/qt-$qt_version-mingw-static-$key"
# One work folder: a build broken off (a stopped session) goes on where it
# stopped; a changed source or option starts it afresh.
work="$cache_root/qt-$qt_version-work"

if [ -f "$prefix/.complete" ]; then
  echo "Qt for Windows: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix dpkg-source ninja cmake /usr/lib/qt6/libexec/moc; do
  command -v "$tool" >/dev/null || { echo "build-qt-windows: $tool is missing (run scripts/install-deps.sh)" >&2; exit 1; }
done

mkdir -p "$work"
cd "$work"

if [ "$(cat src/.norvesta-source 2>/dev/null)" != "$source_key" ]; then
  echo "Qt for Windows: fetching the source package qt6-base $src_version" >&2
  rm -rf apt src build ./*.dsc ./*.tar.*
  mkdir -p apt/lists/partial apt/sourceparts
  cat > apt/sources.list <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
  apt_opts=(-o "Dir::Etc::sourcelist=$work/apt/sources.list"
            -o "Dir::Etc::sourceparts=$work/apt/sourceparts"
            -o "Dir::State::Lists=$work/apt/lists"
            -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" update -qq
  apt-get "${apt_opts[@]}" source --download-only "qt6-base=$src_version" >/dev/null
  # Extracting applies Debian's own patch series (its security fixes among them).
  dpkg-source -x "qt6-base_$src_version.dsc" src >/dev/null
  patch -d src -p1 --forward < "$here/qt-windows/qtbase-6.4.2-mingw.patch" >/dev/null
  echo "$source_key" > src/.norvesta-source
fi

if [ "$(cat build/.norvesta-options 2>/dev/null)" != "$key" ] || [ ! -f build/build.ninja ]; then
  echo "Qt for Windows: configuring" >&2
  rm -rf build
  cmake -S src -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/qt-windows/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    "${features[@]}" > configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }
  echo "$key" > build/.norvesta-options
fi

echo "Qt for Windows: building (about 900 steps, 35-50 minutes on 2 cores)" >&2
# One line every 25 steps: progress in a CI log without 900 lines of it.
set +e
cmake --build build -j "$(nproc)" 2>&1 | tee build.log |
  awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2, length($1) - 2), n, "/"); if (n[1] % 25 == 0 || n[1] == n[2]) { printf "Qt for Windows: %s/%s\n", n[1], n[2] > "/dev/stderr"; fflush() } }
       /error:|FAILED:/ { print > "/dev/stderr" }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  tail -40 build.log >&2
  exit "$status"
fi

cmake --install build --prefix "$prefix" >/dev/null
touch "$prefix/.complete"
echo "Qt for Windows: installed in $prefix ($(du -sh "$prefix" | cut -f1))" >&2
echo "$prefix"
