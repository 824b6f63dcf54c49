#!/bin/sh
# The portable zip of a program folder (dist/windows): the same files the installer installs,
# in one folder named after the release, for computers where software may not be installed.
# Usage: make_zip.sh PROGRAM_FOLDER VERSION OUTPUT.zip
set -eu
program=$(cd "$1" && pwd)
version=$2
output=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folder=kv-interface-setup-$version-windows-x64
cp -r "$program" "$work/$folder"
rm -f "$output"
# Every entry dated like the program, so the same folder gives the same zip.
(cd "$work" && cmake -E tar cf "$output" --format=zip \
  --mtime="$(date -u -r "$program/kv-interface-setup.exe" "+%Y-%m-%d %H:%M:%S UTC")" "$folder")
