#!/bin/sh
# Checks a Debian package as Debian's archive would: lintian finds no error and no warning
# beyond those kept in packaging/debian/lintian-kept (each explained in the README), the
# software catalogue's entry validates, and so does the desktop entry.
# Usage: check_deb.sh PACKAGE.deb
set -eu
deb=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== lintian $(basename "$deb")"
lintian --fail-on error --display-info "$deb" | tee "$work/lintian" || {
  echo "FAIL: lintian reports errors"
  exit 1
}
grep -v '^#' "$here/debian/lintian-kept" | cut -d' ' -f1 | sed '/^$/d' >"$work/kept"
new=$(sed -n 's/^W: [^ ]* [^:]*: \([^ ]*\).*/\1/p' "$work/lintian" | sort -u | grep -vxF -f "$work/kept" || true)
if [ -n "$new" ]; then
  echo "FAIL: lintian warnings not kept in packaging/debian/lintian-kept:" $new
  exit 1
fi

dpkg-deb -x "$deb" "$work/root"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml
echo "== desktop-file-validate"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KB, checked"
