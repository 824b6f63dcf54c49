# Sourced by the scripts that run Windows programs under Wine. wine_prefix_start BUILD readies
# the build's private prefix with one wineserver that stays up until the calling script ends,
# and gives it COM5, whose device is the link that kvsim makes (BUILD/wine-com5), so that the
# system's serial device map lists it. Wine's own messages go to BUILD/wine.log.

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

wine_prefix_start() {
  local build=$1 started
  started=$(date +%s)
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  com_link=$build/wine-com5
  wine_log=$build/wine.log
  : >"$wine_log"
  # The server starts in the prefix, which a fresh build does not have yet.
  mkdir -p "$WINEPREFIX"
  # A wineserver left from another display would keep its desktop there.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  "$wineserver" -p 2>>"$wine_log"
  trap '"$wineserver" -k 2>>"$wine_log" || true' EXIT
  "$wine" wineboot --init >>"$wine_log" 2>&1
  if ! grep -qF "\"COM5\"=\"$com_link\"" "$WINEPREFIX/system.reg" 2>/dev/null; then
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$com_link" /f >/dev/null
    # The serial device map is rebuilt from the ports when the wineserver starts again.
    "$wineserver" -k
    "$wineserver" -w
    "$wineserver" -p 2>>"$wine_log"
  fi
  ln -sfn "$com_link" "$WINEPREFIX/dosdevices/com5"
  # The first program of a new prefix waits for Wine to finish setting it up and to start its
  # desktop; a program of our own does that here, so no test's time-out pays for it.
  "$wine" cmd /c exit >>"$wine_log" 2>&1
  echo "Wine prefix ready in $(($(date +%s) - started)) s"
}
