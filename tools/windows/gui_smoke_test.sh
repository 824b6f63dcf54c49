#!/usr/bin/env bash
# The Windows program under Wine, driven as a user would drive it, through X:
#   tools/windows/gui_smoke_test.sh DIST LINUX_BUILD WORK [SCREENSHOT]
# DIST holds the Windows program (make windows-gui), LINUX_BUILD the Linux build with the
# program, kvctl and kvsim; WORK gets the Wine prefix, whose COM5 is kvsim's link. It checks the
# title, a file named on the command line, keys in the grid and Ctrl+S (the bytes equal those the
# Linux program saves for the same keys), and Find, Read and Send against kvsim. SCREENSHOT, if
# given, receives a picture of the window after the read.
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi
dist=$(realpath "$1") linux=$(realpath "$2") build=$(realpath "$3") screenshot=${4:-}
source "$(dirname "$0")/wine_prefix.sh"
wine_prefix_start "$build"

program="$dist/kv-interface-setup.exe"
work=$(mktemp -d)
key='HKCU\Software\Velmorrow Systems\Kv Interface Setup'
title='Tallwyn Kv Interface Setup'
kvsim=$linux/tools/kvsim/kvsim link=$com_link
source "$(dirname "$0")/e2e_checks.sh"
trap 'stop_sim; "$wineserver" -k 2>/dev/null; rm -rf "$work"' EXIT

# wait_for SECONDS COMMAND...: true once COMMAND succeeds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

window_named() {  # the X window whose whole name is $1
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

# keys WINDOW KEYS...: the keys, with the window focused.
keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 0.3
  xdotool key --delay 120 "$@"
  sleep 0.5
}

# click WINDOW X Y: a click at a point of the window.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The message box that a command shows, answered with Enter. Its text is drawn by the program
# and cannot be read through X: the checks after it show whether the command did its work.
answer_message_box() {
  local box
  wait_for 30 has_window 'Kv Interface Setup' || return 1
  box=$(window_named 'Kv Interface Setup')
  keys "$box" Return
  wait_for 10 no_window 'Kv Interface Setup'
}

close_window() {  # close_window TITLE: Alt+F4, with no changes left to save
  local window
  window=$(window_named "$1")
  [ -n "$window" ] && keys "$window" alt+F4
  wait_for 20 no_window "$1"
}

differs() { ! cmp -s "$1" "$2"; }

# The same keys in the Linux and the Windows program; the files are saved with Ctrl+S.
grid_keys=(Down d Down Down d Right Right l)

edit_and_save() {  # edit_and_save FILE COMMAND...
  local file=$1 name
  name=$(basename "$file")
  shift
  "$@" >>"$work/program.log" 2>&1 &
  if ! wait_for 60 has_window "$title - $name"; then
    echo "no window \"$title - $name\""
    return 1
  fi
  cp "$file" "$work/before"
  keys "$(window_named "$title - $name")" "${grid_keys[@]}" ctrl+s
  wait_for 20 differs "$file" "$work/before"
  close_window "$title - $name"
}

# Fonts: Wine has neither Arial nor Tahoma; a metric-compatible stand-in keeps the look. Text
# is smoothed with ClearType, as Windows smooths it: Wine's grey smoothing loses thin stems.
for font in Arial Tahoma; do
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d 'Liberation Sans' /f \
    >/dev/null 2>&1
done
desktop='HKCU\Control Panel\Desktop'
"$wine" reg add "$desktop" /v FontSmoothing /d 2 /f >/dev/null 2>&1
"$wine" reg add "$desktop" /v FontSmoothingType /t REG_DWORD /d 2 /f >/dev/null 2>&1
"$wine" reg add "$desktop" /v FontSmoothingOrientation /t REG_DWORD /d 1 /f >/dev/null 2>&1

check "the guide beside the program carries its fonts" \
  grep -a -q FontFile "$dist/Tallwyn_Kv_Interface_Users_Guide.pdf"

# The program starts with an untitled setup.
"$wine" "$program" >>"$work/program.log" 2>&1 &
check "the program shows \"$title - Untitled\"" wait_for 60 has_window "$title - Untitled"
check "the program closes on Alt+F4" close_window "$title - Untitled"

# A file named on the command line opens; keys change cells and Ctrl+S saves it, byte for byte
# as the Linux program saves it.
"$linux/tools/kvctl/kvctl" new --model kv8 "$work/start.vlmw_kv" >/dev/null
cp "$work/start.vlmw_kv" "$work/linux.vlmw_kv"
cp "$work/start.vlmw_kv" "$work/windows.vlmw_kv"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
  edit_and_save "$work/linux.vlmw_kv" "$linux/src/app/kv-interface-setup" "$work/linux.vlmw_kv"
check "the Linux program saved the keys' changes" differs "$work/linux.vlmw_kv" "$work/start.vlmw_kv"
check "the Windows program opens the file and saves the keys' changes" \
  edit_and_save "$work/windows.vlmw_kv" "$wine" "$program" "$(winepath -w "$work/windows.vlmw_kv")"
check "the Windows program saves the bytes the Linux program saves" \
  cmp "$work/windows.vlmw_kv" "$work/linux.vlmw_kv"

# Find, Read and Send against kvsim on COM5, the only port ticked.
"$wine" reg add "$key\\Settings" /v UsePorts /t REG_SZ /d 000010000000000000000000 /f >/dev/null
"$wine" reg add "$key\\Settings" /v InstalledPorts /t REG_SZ /d 111111111111111111111111 /f \
  >/dev/null
# The interface holds the filled setup of the Linux screenshot.
held=$(realpath "$(dirname "$0")/../screenshot/filled_grid.vlmw_kv")
start_sim --setup "$held"
cp "$work/start.vlmw_kv" "$work/transfer.vlmw_kv"
"$wine" "$program" "$(winepath -w "$work/transfer.vlmw_kv")" >>"$work/program.log" 2>&1 &
wait_for 60 has_window "$title - transfer.vlmw_kv"
main=$(window_named "$title - transfer.vlmw_kv")
# The toolbar: Find Kv8, then Send and Read, at their places on the bar.
find_at=(163 30) send_at=(273 30) read_at=(296 30)

click "$main" "${find_at[@]}"
check "Find finds the interface on COM5" wait_for 60 grep -q '<\*' "$work/kvsim.log"
check "Find remembers COM5" wait_for 10 bash -c \
  "'$wine' reg query '$key\\Settings' /v ComPort 2>/dev/null | grep -q 0x5"

sleep 1
click "$main" "${read_at[@]}"
check "Read ends with its message box" answer_message_box
keys "$main" ctrl+s
check "Read takes the interface's setup" wait_for 10 cmp -s "$work/transfer.vlmw_kv" "$held"
if [ -n "$screenshot" ]; then
  import -window "$main" "$screenshot"
fi

keys "$main" Down Down Down Down d
click "$main" "${send_at[@]}"
check "Send ends with its message box" answer_message_box
check "the interface takes the setup" grep -q 'setup taken' "$work/kvsim.log"
keys "$main" ctrl+s
sleep 1
close_window "$title - transfer.vlmw_kv"
# What the interface holds now, read back by kvctl.exe.
"$wine" "$dist/kvctl.exe" read "$(winepath -w "$work/held.vlmw_kv")" >>"$work/program.log" 2>&1
check "the interface holds what the program sent" cmp "$work/held.vlmw_kv" \
  "$work/transfer.vlmw_kv"

if [ "$failures" != 0 ]; then
  echo "--- the programs' output:"
  tail -n 40 "$work/program.log"
  echo "--- kvsim:"
  tail -n 40 "$work/kvsim.log" "$work/kvsim.out"
  exit 1
fi
echo "all checks passed"
