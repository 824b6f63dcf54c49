#!/bin/sh
# Writes CHANGELOG.md as a Debian changelog on standard output: an entry for each release, newest
# first, its sections and items rewrapped to 78 columns.
# Usage: changelog.sh CHANGELOG.md PACKAGE "NAME <ADDRESS>"
set -eu
awk -v package="$2" -v maintainer="$3" '
function wrap(text, first, rest,    words, n, i, line) {
  n = split(text, words, " ")
  line = first
  for (i = 1; i <= n; i++) {
    if (line != first && length(line) + 1 + length(words[i]) > 78) {
      print line
      line = rest
    }
    line = (line == first || line == rest) ? line words[i] : line " " words[i]
  }
  if (line != first && line != rest) print line
}
function flush_item() {
  if (item != "") wrap(item, "    - ", "      ")
  item = ""
}
function close_entry(    command, stamp) {
  flush_item()
  if (version == "") return
  command = "date -u -R -d " date
  command | getline stamp
  close(command)
  print ""
  print " -- " maintainer "  " stamp
  print ""
}
/^## \[/ {
  close_entry()
  version = $2; gsub(/[][]/, "", version)
  date = $4
  print package " (" version ") stable; urgency=medium"
  print ""
  next
}
version == "" { next }
/^### / { flush_item(); sub(/^### /, ""); print "  * " $0; next }
/^- / { flush_item(); sub(/^- /, ""); item = $0; next }
/^  +[^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
/^[[:space:]]*$/ { flush_item(); next }
END { close_entry() }
' "$1"
