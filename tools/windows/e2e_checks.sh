# Sourced by the end-to-end scripts: a line and a count for each check, and the simulator on
# the prefix's COM port. The caller sets kvsim (its path), link (the COM port's device) and
# work (a folder for its logs).
failures=0
sim=

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok:   $what"
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

stop_sim() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
    sim=
  fi
}

start_sim() {  # start_sim [kvsim options...]
  stop_sim
  # A link left by a simulator that did not end cleanly would pass for the new one's.
  rm -f "$link"
  "$kvsim" --link "$link" --log "$work/kvsim.log" "$@" >"$work/kvsim.out" 2>&1 &
  sim=$!
  for _ in $(seq 100); do
    [ -e "$link" ] && return 0
    sleep 0.1
  done
  echo "kvsim did not start: $(cat "$work/kvsim.out")"
  exit 1
}
