#!/usr/bin/env bash
# kvctl.exe find, read and send through the Win32 serial driver under Wine, against kvsim on
# COM5 of the Wine prefix (see wine_tests.sh), with the settings in the registry.
#   kvctl_wine_e2e.sh KVCTL_EXE KVSIM LINK
# WINEPREFIX and KV_WINE come from the caller. Wine's own messages go to a log: a pseudo-
# terminal that hangs up makes it print many lines.
set -uo pipefail
kvctl=$1 kvsim=$2 link=$3
wine=${KV_WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
key='HKCU\Software\Velmorrow Systems\Kv Interface Setup'
source "$(dirname "$0")/e2e_checks.sh"
trap 'stop_sim; rm -rf "$work"' EXIT

# kvctl with its output in $work/out and $work/err; Wine's messages are in err too.
kv() {
  "$wine" "$kvctl" "$@" >"$work/out" 2>"$work/err"
  status=$?
  tr -d '\r' <"$work/out" >"$work/out.txt"
  tr -d '\r' <"$work/err" >"$work/err.txt"
  cat "$work/err" >>"$work/wine.log"
  return 0
}

setting() {  # setting NAME: the registry value as "TYPE DATA"
  "$wine" reg query "$key\\Settings" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { print $2, $3 }'
}

# Only COM5 is usable; other ports of the prefix count as installed before and unticked.
"$wine" reg delete "$key" /f >/dev/null 2>&1
"$wine" reg add "$key\\Settings" /v UsePorts /t REG_SZ /d 000010000000000000000000 /f >/dev/null
"$wine" reg add "$key\\Settings" /v InstalledPorts /t REG_SZ /d 111111111111111111111111 /f \
  >/dev/null

# find: the search goes through the levels to 19200-E-7-1 and remembers it where the program
# reads it.
start_sim --host 19200-E-7-1
kv find
check "find succeeds" [ "$status" = 0 ]
check "find reports COM5 @ 19.2K-E-7-1" grep -q "^Communications   = COM5 @ 19.2K-E-7-1$" "$work/out.txt"
check "find reports the model" grep -q "^Model number     = KV8-00  (8+1 ports)$" "$work/out.txt"
check "ComPort is REG_DWORD 5" [ "$(setting ComPort)" = "REG_DWORD 0x5" ]
check "BaudRate is REG_DWORD 19200" [ "$(setting BaudRate)" = "REG_DWORD 0x4b00" ]
check "Parity is REG_DWORD 'E'" [ "$(setting Parity)" = "REG_DWORD 0x45" ]
check "DataBits is REG_DWORD 7" [ "$(setting DataBits)" = "REG_DWORD 0x7" ]
check "UsePorts stays a REG_SZ" [ "$(setting UsePorts)" = "REG_SZ 000010000000000000000000" ]

# A second find tries the remembered link before it searches. Wine sets the rate and the
# character format in separate steps, and a pseudo-terminal refuses its format step when a run
# opens a port straight at 7 data bits with parity; this runs at 8 data bits without parity.
start_sim --host 19200-N-8-1
kv find
kv find
check "a second find succeeds" [ "$status" = 0 ]
check "a second find tries the remembered link first" \
  [ "$(grep -c 'Currently checking serial port' "$work/err.txt")" = 0 ]

# read: the interface's setup arrives byte for byte.
"$wine" "$kvctl" new --model kv8 "$work/held.vlmw_kv" >/dev/null 2>&1 || echo "kvctl new failed"
start_sim --setup "$work/held.vlmw_kv"
kv read "$work/read.vlmw_kv"
check "read succeeds" [ "$status" = 0 ]
check "read reports success" \
  grep -qx "Setup parameters successfully read from the Kv8 interface.     " "$work/out.txt"
check "the file read equals the interface's setup" cmp -s "$work/held.vlmw_kv" "$work/read.vlmw_kv"

# A read that fails leaves the file as it was.
start_sim --host 9600-N-8-1 --misbehave differing-dumps
echo "earlier contents" >"$work/keep.vlmw_kv"
kv read "$work/keep.vlmw_kv"
check "a failed read exits 1" [ "$status" = 1 ]
check "a failed read says so" \
  grep -qx "Unable to read the setup parameters from the Kv8 interface.     " "$work/err.txt"
check "a failed read leaves the file" grep -qx "earlier contents" "$work/keep.vlmw_kv"

# send: the interface takes the setup and restarts.
start_sim --host 9600-N-8-1
kv send "$work/held.vlmw_kv"
check "send succeeds" [ "$status" = 0 ]
check "send reports success" \
  grep -qx "Setup parameters successfully sent to the Kv8 interface.     " "$work/out.txt"
check "the interface took the setup" grep -q "setup taken" "$work/kvsim.log"
check "ComPort stays 5" [ "$(setting ComPort)" = "REG_DWORD 0x5" ]

if [ "$failures" != 0 ]; then
  echo "--- kvctl's last error output and Wine's messages:"
  tail -n 40 "$work/wine.log"
  echo "--- kvsim:"
  tail -n 40 "$work/kvsim.log" "$work/kvsim.out"
  exit 1
fi
