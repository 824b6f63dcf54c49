#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix, as a user installs it: msiexec /i /qn,
# then the files in Program Files, the Start menu shortcut, the file type, the entry in Apps &
# features, the installed program's window and kvctl.exe --version; msiexec /x removing all of
# it but the user's settings; and an older release refused over a newer one, a newer one
# replacing an older one. The older and the newer release are the same program folder packed
# with other versions.
# Usage: test_msi_wine.sh INSTALLER.msi PROGRAM_FOLDER
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi
msi=$(realpath "$1")
program_folder=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/../../tools/windows/wine_prefix.sh"
wine_prefix_start "$work"
source "$here/../../tools/windows/e2e_checks.sh"
trap '"$wineserver" -k 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
# Wine would copy the shortcuts and file types it creates into this desktop's menus.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

version=$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t\([^\r]*\).*/\1/p')
IFS=. read -r major minor patch <<<"$version"
older=$work/older.msi
newer=$work/newer.msi
"$here/make_msi.sh" "$program_folder" "$major.$minor.$((patch - 1 < 0 ? 0 : patch - 1))" "$older"
"$here/make_msi.sh" "$program_folder" "$major.$minor.$((patch + 1))" "$newer"
# An older release for x.y.0 is x.(y-1).99: versions differ in their first three numbers.
if [ "$patch" = 0 ]; then
  "$here/make_msi.sh" "$program_folder" "$major.$((minor - 1)).99" "$older"
fi

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Velmorrow Systems/Kv Interface Setup"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
settings='HKCU\Software\Velmorrow Systems\Kv Interface Setup'
title='Tallwyn Kv Interface Setup'

msiexec() {  # msiexec /i|/x INSTALLER: quiet, with a log; its status stays in $status
  "$wine" msiexec "$1" "$(winepath -w "$2")" /qn /l*v "$(winepath -w "$work/msiexec.log")" \
    >>"$wine_log" 2>&1
  status=$?
}
installed_versions() {  # every DisplayVersion of the product in Apps & features
  "$wine" reg query "$uninstall" /s 2>/dev/null | tr -d '\r' |
    awk -v name="$title" '/^HKEY/ { ours = 0 } $1 == "DisplayName" && index($0, name) { ours = 1 }
                          $1 == "DisplayVersion" { v = $3 } /^$/ { if (ours) print v; ours = 0; v = "" }
                          END { if (ours) print v }'
}
installed_is() { [ "$(installed_versions)" = "$1" ]; }
shortcut() {  # the Start menu shortcut, for all users or, under Wine, the installing user's
  find "$drive_c" -path '*Start Menu/Programs*' -name "$title.lnk" 2>/dev/null | head -n 1
}
has_shortcut() { [ -n "$(shortcut)" ]; }
no_shortcut() { [ -z "$(shortcut)" ]; }
every_file_installed() {
  (cd "$program_folder" && find . -type f) | while read -r file; do
    cmp -s "$program_folder/$file" "$folder/$file" || { echo "missing or different: $file"; exit 1; }
  done
}
file_type_opens_program() {
  local class command
  class=$("$wine" reg query 'HKCR\.vlmw_kv' /ve 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ { print $NF }')
  command=$("$wine" reg query "HKCR\\$class\\shell\\open\\command" /ve 2>/dev/null | tr -d '\r')
  [ -n "$class" ] && grep -qF 'Kv Interface Setup\kv-interface-setup.exe" "%1"' <<<"$command" &&
    "$wine" reg query "HKCR\\$class\\DefaultIcon" /ve 2>/dev/null | grep -qF 'kv-interface-setup.exe",1'
}
file_type_gone() {
  ! "$wine" reg query 'HKCR\.vlmw_kv' >/dev/null 2>&1 &&
    ! "$wine" reg query 'HKLM\Software\Classes\VelmorrowSystems.KvSetupFile' >/dev/null 2>&1
}
entry_has_publisher_and_icon() {
  local products
  "$wine" reg query "$uninstall" /s 2>/dev/null | grep -qF 'Velmorrow Systems' || return 1
  # Apps & features takes a Windows Installer product's icon from its registration.
  products=$("$wine" reg query 'HKCR\Installer\Products' /s 2>/dev/null | tr -d '\r')
  icon=$(awk '$1 == "ProductIcon" { sub(/^ *ProductIcon *REG_SZ */, ""); print }' <<<"$products" | head -n 1)
  [ -n "$icon" ] && [ -s "$(winepath -u "$icon")" ]
}
program_window() {
  "$wine" "$folder/kv-interface-setup.exe" >>"$work/program.log" 2>&1 &
  local started=$!
  for _ in $(seq 600); do
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title - Untitled\""; then
      "$wine" taskkill /f /im kv-interface-setup.exe >>"$wine_log" 2>&1
      wait "$started" 2>/dev/null
      return 0
    fi
    sleep 0.1
  done
  kill "$started" 2>/dev/null
  return 1
}
kvctl_version() { "$wine" "$folder/kvctl.exe" --version 2>/dev/null | tr -d '\r' | grep -qxF "kvctl $version"; }
nothing_left() {
  [ ! -e "$folder" ] || { find "$folder"; return 1; }
  [ ! -e "$(dirname "$folder")" ] || { echo "the maker's folder is left"; return 1; }
  no_shortcut && file_type_gone && [ -z "$(installed_versions)" ]
}
refused_with_message() {
  [ "$status" = 1603 ] || [ "$status" = $((1603 % 256)) ] || { echo "msiexec ended with $status"; return 1; }
  msiinfo export "$msi" LaunchCondition |
    grep -qF "NOT WIX_DOWNGRADE_DETECTED	A newer version of $title is already installed."
}
settings_kept() { "$wine" reg query "$settings" /v UserValue >/dev/null 2>&1; }

echo "== $(basename "$msi"), version $version"
msiexec /i "$msi"
check "msiexec /i installs it" installed_is "$version"
check "every file of the program folder is in Program Files" every_file_installed
check "the Start menu has the shortcut" has_shortcut
check "the .vlmw_kv type opens the program with \"%1\" and has the setup file's icon" \
  file_type_opens_program
check "Apps & features names the publisher and shows the icon" entry_has_publisher_and_icon
check "the installed program shows \"$title - Untitled\"" program_window
check "the installed kvctl.exe --version prints kvctl $version" kvctl_version

"$wine" reg add "$settings" /v UserValue /d kept /f >/dev/null 2>&1
msiexec /x "$msi"
check "msiexec /x removes every file, the shortcut, the file type and the entry" nothing_left
check "the user's settings stay" settings_kept

echo "== upgrade and downgrade"
msiexec /i "$older"
msiexec /i "$msi"
check "this release replaces an older one" installed_is "$version"
check "every file is there after the upgrade" every_file_installed
msiexec /i "$newer"
check "a newer one replaces this release" installed_is "$major.$minor.$((patch + 1))"
msiexec /i "$msi"
check "this release is refused over a newer one" installed_is "$major.$minor.$((patch + 1))"
# 1603, a fatal error, which Wine's msiexec gives as its low byte. Quiet, the installer shows
# no message: its launch condition holds it for the installer's window.
check "the refusal ends in error 1603 and its condition carries the message" refused_with_message
msiexec /x "$newer"
check "the newer one removes itself" nothing_left

[ "$failures" = 0 ] && echo "all checks passed" || echo "$failures checks failed"
[ "$failures" = 0 ]
