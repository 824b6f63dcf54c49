#!/usr/bin/env bash
# Lays out the Windows program the way Qt's deployment tool would: the program, the Qt DLLs it
# loads, the platform and style plugins, the compiler's runtime DLLs, and the user's guide.
#   tools/windows/deploy_gui.sh BUILD QT_PREFIX GUIDE_PDF DIST
set -euo pipefail
build=$1 qt=$2 guide=$3 dist=$4

rm -rf "$dist/platforms" "$dist/styles"
mkdir -p "$dist/platforms" "$dist/styles"
x86_64-w64-mingw32-strip -o "$dist/kv-interface-setup.exe" "$build/src/app/kv-interface-setup.exe"
cp "$guide" "$dist/"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
  x86_64-w64-mingw32-strip -o "$dist/$dll.dll" "$qt/bin/$dll.dll"
done
x86_64-w64-mingw32-strip -o "$dist/platforms/qwindows.dll" "$qt/plugins/platforms/qwindows.dll"
x86_64-w64-mingw32-strip -o "$dist/styles/qwindowsvistastyle.dll" \
  "$qt/plugins/styles/qwindowsvistastyle.dll"
echo "$dist: $(du -sh "$dist" | cut -f1)"
