#!/bin/sh
# Tries the Debian package on a clean Debian 12 system, as a user installs it: mmdebstrap makes a
# minimal root from the package sources this machine uses, and clean_root_checks.sh installs the
# package there with apt-get, checks it and purges it.
# Usage (as root): test_clean_root.sh PACKAGE.deb
set -eu
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The machine's own package sources, pasted into the root's.
sources=
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && sources="$sources $file"
done
# What the checks use besides the package: a private X server and what looks at it, man, and
# the desktop entry's validator.
# shellcheck disable=SC2086
mmdebstrap --mode=root --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' \
  --include=xvfb,xauth,x11-utils,man-db,desktop-file-utils \
  --customize-hook="copy-in $deb $here/clean_root_checks.sh /tmp" \
  --customize-hook="chroot \"\$1\" sh /tmp/clean_root_checks.sh /tmp/$(basename "$deb") $version" \
  bookworm "$work/root" $sources
