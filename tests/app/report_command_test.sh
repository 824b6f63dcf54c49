#!/bin/sh
# kv-interface-setup --report OUT.pdf FILE: a PDF and no window, with no display at all; its
# text names the file and the record's SHA-256 as kvctl gives it.
# Usage: report_command_test.sh PROGRAM KVCTL SETUP_FILE
program=$1
kvctl=$2
setup=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --report "$dir/r.pdf" "$setup" \
  2>"$dir/err" || fail "exit status $? ($(cat "$dir/err"))"
[ "$(head -c 5 "$dir/r.pdf")" = "%PDF-" ] || fail "no PDF"
if command -v pdftotext >/dev/null; then
  text=$(pdftotext "$dir/r.pdf" -)
  sha=$("$kvctl" show --json "$setup" | sed -n 's/.*"sha256": "\([0-9a-f]*\)".*/\1/p')
  [ -n "$sha" ] || fail "no sha256 from kvctl"
  case $text in *"$sha"*) ;; *) fail "the PDF's text lacks $sha" ;; esac
  case $text in *"$(basename "$setup")"*) ;; *) fail "the PDF's text lacks the file's name" ;; esac
fi

printf 'not a setup' >"$dir/bad.vlmw_kv"
"$program" --report "$dir/bad.pdf" "$dir/bad.vlmw_kv" 2>"$dir/err"
[ $? -eq 1 ] || fail "a bad file did not exit with 1"
grep -q "Invalid Tallwyn Kv setup file:" "$dir/err" || fail "a bad file was not named"
[ ! -e "$dir/bad.pdf" ] || fail "a bad file left a PDF"
"$program" --report "$dir/only.pdf" 2>"$dir/err"
[ $? -eq 2 ] || fail "wrong usage did not exit with 2"
echo "the report names the file and its SHA-256"
