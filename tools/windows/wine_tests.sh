#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, with one wineserver for the whole run:
#   tools/windows/wine_tests.sh BUILD [ctest arguments...]
# The end-to-end tests have kvsim make BUILD/wine-com5, COM5 of the build's prefix.
set -euo pipefail
# Wine's desktop belongs to the X display of the first program of the prefix, and the
# desktop-window tests need one: without a display, the whole run goes under a private one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a "$0" "$@"
fi
build=$(realpath "$1")
shift
source "$(dirname "$0")/wine_prefix.sh"
wine_prefix_start "$build"
KV_WINE=$wine ctest --test-dir "$build" --output-on-failure "$@"
