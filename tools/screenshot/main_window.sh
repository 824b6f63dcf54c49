#!/bin/sh
# Takes docs/main-window.png: the program's main window on a private X server, as a new user
# sees it at start, or with a setup file opened from the command line.
# Usage: main_window.sh PROGRAM OUTPUT.png [SETUP.vlmw_kv] (run under xvfb-run).
set -eu
program=$1
output=$2
setup=${3:-}
settings=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$settings"' EXIT
# A fresh settings folder: no recent files or remembered ports of the person running this.
XDG_CONFIG_HOME=$settings "$program" ${setup:+"$setup"} &
pid=$!
title="Tallwyn Kv Interface Setup - "
window=""
for _ in $(seq 1 50); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title" | awk '{print $1}' | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
sleep 1  # let the first paint finish
import -window "$window" "$output"
echo "wrote $output"
