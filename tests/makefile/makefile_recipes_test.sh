#!/bin/sh
# Runs the Makefile's recipes against stand-in programs on a machine that has nothing yet:
# `make test` must run the X tests under xvfb-run once `make deps` has installed it, and
# `make run` must build the program alone, without make's directory lines.
# Usage: makefile_recipes_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
failures=0
make=$(command -v make)
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The few real tools the recipes use; xvfb-run is not among them until "apt-get" installs it.
for tool in sh grep id nproc cat chmod; do
  ln -s "$(command -v $tool)" "$bin/$tool"
done
stub() {
  printf '#!/bin/sh\n%s\n' "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}
stub dpkg-query 'exit 1'
stub sudo 'exec "$@"'
# "apt-get install" puts xvfb-run in place; it notes that it ran and runs the command after -a.
mkdir "$work/packages"
printf '#!/bin/sh\necho xvfb-run >>%s\nshift\nexec "$@"\n' "$work/log" >"$work/packages/xvfb-run"
chmod +x "$work/packages/xvfb-run"
stub cp "exec $(command -v cp) \"\$@\""
stub apt-get "[ \"\$1\" != install ] || cp $work/packages/xvfb-run $bin/"
# A build runs make again in the build folder, as cmake's makefiles do.
mkdir "$work/sub"
printf 'all:\n\t@echo >/dev/null\n' >"$work/sub/Makefile"
stub cmake "echo cmake \"\$*\" >>$work/log; [ \"\$1\" != --build ] || $make -C $work/sub"
stub ctest "echo ctest >>$work/log"
mkdir -p "$work/build-output/src/app"
printf '#!/bin/sh\necho program >>%s\n' "$work/log" >"$work/build-output/src/app/kv-interface-setup"
chmod +x "$work/build-output/src/app/kv-interface-setup"

run_make() {
  : >"$work/log"
  (cd "$source_dir" && env -i PATH="$bin" HOME="$work" "$make" BUILD="$work/build-output" JOBS=1 \
    "$@" >"$work/out" 2>&1)
}

# A fresh machine: xvfb-run appears during `make deps`, so `make test` already uses it.
rm -f "$bin/xvfb-run"
run_make test || fail "make test: $(cat "$work/out")"
grep -qx xvfb-run "$work/log" || fail "make test ran ctest without xvfb-run: $(cat "$work/log")"
grep -qx ctest "$work/log" || fail "make test did not run ctest"

# With a display the tests use it.
: >"$work/log"
(cd "$source_dir" && env -i PATH="$bin" HOME="$work" DISPLAY=:99 "$make" BUILD="$work/build-output" \
  JOBS=1 test >"$work/out" 2>&1) || fail "make test with a display"
grep -qx xvfb-run "$work/log" && fail "make test used xvfb-run although there is a display"

# `make run` builds the program's target only, then starts it.
run_make run || fail "make run: $(cat "$work/out")"
grep -q -- "--build .*--target kv-interface-setup" "$work/log" ||
  fail "make run did not build the program's target alone: $(cat "$work/log")"
grep -qx program "$work/log" || fail "make run did not start the program"
grep -q "Entering directory" "$work/out" && fail "make prints its directories: $(cat "$work/out")"

[ "$failures" = 0 ] && echo "make recipes: all checks passed"
[ "$failures" = 0 ]
