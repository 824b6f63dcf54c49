#!/usr/bin/env bash
# Builds qtbase for Windows (x86_64-w64-mingw32, posix threads) from Debian's own source package,
# at the version the Linux build uses, and installs it into a cache folder outside the clone.
# Only Core, Gui, Widgets, PrintSupport, Test and the windows platform plugin are built. An
# existing install is reused.
#
#   tools/windows/build_qt_mingw.sh [PREFIX]      (default ~/.cache/kv-qt-mingw-6.4.2)
set -euo pipefail

QT_VERSION=6.4.2
PREFIX=${1:-${KV_QT_MINGW:-$HOME/.cache/kv-qt-mingw-$QT_VERSION}}
WORK=${KV_QT_MINGW_WORK:-$PREFIX-work}
compilers=$(realpath "$(dirname "$0")/../../cmake/mingw-w64-x86_64-compilers.cmake")
JOBS=${JOBS:-$(nproc)}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)

# Qt's DLLs load the compiler's runtime DLLs; with them beside Qt's own, Qt's bin folder is all
# a program needs on its path.
add_runtime_dlls() {
  local dll
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp -u "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")" "$PREFIX/bin/"
  done
}

if [ -f "$PREFIX/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] &&
   [ -f "$PREFIX/lib/cmake/Qt6PrintSupport/Qt6PrintSupportConfig.cmake" ] &&
   [ -f "$PREFIX/plugins/platforms/qwindows.dll" ]; then
  add_runtime_dlls
  echo "Qt $QT_VERSION for MinGW is in $PREFIX"
  exit 0
fi

# qt6-base-dev holds the host Qt's Qt6HostInfo package, which a cross build of Qt looks up.
packages="g++-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools dpkg-dev cmake ninja-build"
missing=$(for p in $packages; do dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null |
  grep -q 'install ok installed' || echo "$p"; done)

# `apt-get source` needs a deb-src entry for the archive the machine already installs from.
sources=/etc/apt/sources.list.d/debian.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f "$sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$sources" | $SUDO tee /etc/apt/sources.list.d/kv-deb-src.sources >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/kv-deb-src.list >/dev/null
  fi
  refresh=1
fi
if [ -n "$missing" ] || [ -n "${refresh:-}" ]; then
  $SUDO apt-get update
fi
if [ -n "$missing" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

mkdir -p "$WORK"
cd "$WORK"
src=$(ls -d qt6-base-*/ 2>/dev/null | head -1 || true)
if [ -z "$src" ]; then
  # The host tools and the Windows libraries must be the same release.
  host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
  apt-get source --download-only "qt6-base=$host_version"
  dpkg-source --no-check -x qt6-base_*.dsc
  src=$(ls -d qt6-base-*/ | head -1)
fi
src=$WORK/${src%/}

# The compilers of the program's own Windows build, copied so that the Qt build does not
# depend on the clone it was started from.
cp "$compilers" toolchain.cmake

features=(
  # Named, not left to the default: a build folder's cache keeps the value of an earlier configure.
  -DFEATURE_printsupport=ON
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DINPUT_opengl=no
  -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF -DFEATURE_zstd=OFF
  # The tarball leaves out 3rdparty/wintab.
  -DFEATURE_tabletevent=OFF
  # Debian's cross patch turns androiddeployqt on; qmake is not needed with CMake.
  -DFEATURE_androiddeployqt=OFF -DFEATURE_qmake=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
)

start=$(date +%s)
cmake -S "$src" -B build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF "${features[@]}"
cmake --build build -j "$JOBS"
cmake --install build
add_runtime_dlls
end=$(date +%s)

echo "Qt $QT_VERSION for MinGW built in $(((end - start) / 60)) min $(((end - start) % 60)) s" \
  "with $JOBS jobs; installed size $(du -sh "$PREFIX" | cut -f1)"
