#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, with one wineserver for the whole run:
#   tools/windows/wine_tests.sh BUILD [ctest arguments...]
# The build's private prefix gets COM5, whose device is the link that the end-to-end tests
# have kvsim make (BUILD/wine-com5), so the system's serial device map lists it.
set -euo pipefail
# Wine's desktop belongs to the X display of the first program of the prefix, and the
# desktop-window tests need one: without a display, the whole run goes under a private one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a "$0" "$@"
fi
build=$(realpath "$1")
shift
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
com_link=$build/wine-com5

started=$(date +%s)
# Wine's own messages (many when a pseudo-terminal hangs up) go to a log.
log=$build/wine.log
: >"$log"
# The server starts in the prefix, which a fresh build does not have yet.
mkdir -p "$WINEPREFIX"
# A wineserver left from another display would keep its desktop there.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
"$wineserver" -p 2>>"$log"
trap '"$wineserver" -k 2>>"$log" || true' EXIT
"$wine" wineboot --init >>"$log" 2>&1
if ! grep -qF "\"COM5\"=\"$com_link\"" "$WINEPREFIX/system.reg" 2>/dev/null; then
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$com_link" /f >/dev/null
  # The serial device map is rebuilt from the ports when the wineserver starts again.
  "$wineserver" -k
  "$wineserver" -w
  "$wineserver" -p 2>>"$log"
fi
ln -sfn "$com_link" "$WINEPREFIX/dosdevices/com5"
# The first program of a new prefix waits for Wine to finish setting it up and to start its
# desktop; a program of our own does that here, so no test's time-out pays for it.
"$wine" cmd /c exit >>"$log" 2>&1
echo "Wine prefix ready in $(($(date +%s) - started)) s"
KV_WINE=$wine ctest --test-dir "$build" --output-on-failure "$@"
