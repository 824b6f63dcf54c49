#!/bin/sh
# Gathers a release in one folder: the Debian package of the release build, the Windows
# installer and the portable zip of the Windows program folder, and SHA256SUMS of the three.
# Usage: release.sh RELEASE_BUILD WINDOWS_PROGRAM_FOLDER OUTPUT_FOLDER
set -eu
build=$1
program=$2
output=$3
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=kv-interface-setup-$version-windows-x64

rm -rf "$output"
mkdir -p "$output"
cp "$build/kv-interface-setup_${version}_amd64.deb" "$output/"
"$here/windows/make_msi.sh" "$program" "$version" "$output/$name.msi"
"$here/windows/make_zip.sh" "$program" "$version" "$output/$name.zip"
(cd "$output" && sha256sum -- *.deb *.msi *.zip >SHA256SUMS)
ls -l "$output"
