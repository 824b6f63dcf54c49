#!/bin/sh
# Inside a clean Debian root: installs the package as a user would, checks what it installed,
# then purges it and checks that nothing of it is left.
# Usage (as root, inside the root): clean_root_checks.sh PACKAGE.deb VERSION
set -u
deb=$1
version=$2
failures=0
check() {
  what=$1
  shift
  if "$@" >/tmp/check.out 2>&1; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    sed 's/^/    /' /tmp/check.out
    failures=$((failures + 1))
  fi
}
export DEBIAN_FRONTEND=noninteractive HOME=/root

check "apt-get installs $deb with its Depends" apt-get install -y "$deb"
[ "$failures" = 0 ] || exit 1
dpkg -L kv-interface-setup | sort >/tmp/installed

check "kvctl --version prints kvctl $version" sh -c "kvctl --version | grep -xF 'kvctl $version'"
check "kvctl new writes a Kv4 setup" kvctl new --model kv4 /tmp/station.vlmw_kv
check "kvctl show shows its four channels and the expansion port" \
  sh -c 'kvctl show /tmp/station.vlmw_kv && [ "$(kvctl show --tsv /tmp/station.vlmw_kv | wc -l)" = 6 ]'
check "man kvctl shows the man page" sh -c 'man -P cat kvctl | grep -q "Kv Interface Setup from the command line"'
check "man kv-interface-setup and man kvsim" sh -c 'man -P cat kv-interface-setup >/dev/null && man -P cat kvsim >/dev/null'
check "the bash completion is where bash-completion looks" test -s /usr/share/bash-completion/completions/kvctl
check "the guide, the changelog and the copyright are in the documentation" sh -c '
  cd /usr/share/doc/kv-interface-setup && test -s Tallwyn_Kv_Interface_Users_Guide.pdf &&
  test -s CHANGELOG.md && test -s changelog.gz && test -s copyright'
check "desktop-file-validate accepts the desktop entry" \
  desktop-file-validate /usr/share/applications/kv-interface-setup.desktop
check "the MIME database knows *.vlmw_kv" test -s /usr/share/mime/application/x-vlmw-kv.xml
check "the icons are in every hicolor size" sh -c '
  for size in 16 24 32 48 64 128 256; do
    test -s /usr/share/icons/hicolor/${size}x$size/apps/kv-interface-setup.png &&
    test -s /usr/share/icons/hicolor/${size}x$size/mimetypes/application-x-vlmw-kv.png || exit 1
  done'

# The program's window, on a private X server.
window_shown() {
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    kv-interface-setup >/tmp/program.log 2>&1 &
    program=$!
    for i in $(seq 1 60); do
      if xwininfo -root -tree | grep -qF "\"Tallwyn Kv Interface Setup - Untitled\""; then
        kill $program
        exit 0
      fi
      sleep 0.5
    done
    kill $program
    cat /tmp/program.log
    exit 1'
}
check "the program shows \"Tallwyn Kv Interface Setup - Untitled\"" window_shown

check "apt-get purge removes the package" apt-get purge -y kv-interface-setup
left_over() {
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' kv-interface-setup 2>/dev/null)
  [ -z "$status" ] || [ "$status" = "un " ] || { echo "dpkg still lists it: $status"; return 1; }
  left=0
  while read -r path; do
    # Directories that other packages share stay; the package's own must go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [ -z "$(dpkg -S "$path" 2>/dev/null)" ]; }; then
      echo "left: $path"
      left=1
    fi
  done </tmp/installed
  [ ! -e /usr/share/mime/application/x-vlmw-kv.xml ] || { echo "left: the MIME type"; left=1; }
  return $left
}
check "after the purge no file of the package is left" left_over

[ "$failures" = 0 ] && echo "all checks passed" || echo "$failures checks failed"
[ "$failures" = 0 ]
