#!/bin/sh
# Builds the Windows installer of a program folder (dist/windows) with wixl: every file of the
# folder is installed, and the program gets its shortcut and file type (kv-interface-setup.wxs).
# Usage: make_msi.sh PROGRAM_FOLDER VERSION OUTPUT.msi
set -eu
program=$(cd "$1" && pwd)
version=$2
output=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wixl takes its sources by relative paths.
ln -s "$program" "$work/program"
ln -s "$here/../../src/app/icons" "$work/icons"
# Every file but the program itself, which the main source holds with its shortcut.
(cd "$program" && find . -type f ! -path ./kv-interface-setup.exe | LC_ALL=C sort) |
  wixl-heat --prefix ./ --directory-ref INSTALLDIR --component-group ProgramFiles \
    --var var.SourceDir --win64 >"$work/files.wxs"
cp "$here/kv-interface-setup.wxs" "$work/"
(cd "$work" && wixl --arch x64 -D Version="$version" -D SourceDir=program -D IconDir=icons \
  -D Win64=yes -o product.msi kv-interface-setup.wxs files.wxs)
mv "$work/product.msi" "$output"
