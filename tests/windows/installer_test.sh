#!/usr/bin/env bash
# The installer under Wine: the old version installs the program, its DLLs and the start-menu
# shortcut and registers itself; the new version replaces it in place (one product left); the
# old one cannot be installed over the new; removing the new leaves nothing behind.
#   installer_test.sh <old.msi> <new.msi>   (WINEPREFIX: a prefix made by scripts/wine/prefix.sh)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
wine_run=$here/scripts/wine/run.sh
old=$(realpath "$1") new=$(realpath "$2")
failures=0
check() {  # check <what> <command...>
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
refuses() { ! "$@"; }
product_code() { msiinfo export "$1" Property | awk '$1 == "ProductCode" { print $2 }' | tr -d '\r'; }
msiexec() { "$wine_run" msiexec "$1" "$(echo "Z:$2" | tr / '\\')" /qn; }
registered() { "$wine_run" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"; }
folder="$WINEPREFIX/drive_c/Program Files/Tesselyn"
shortcuts() { find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Tesselyn.lnk' | grep -q .; }

old_code=$(product_code "$old") new_code=$(product_code "$new")
check "the two versions are two products" test -n "$old_code" -a -n "$new_code" -a "$old_code" != "$new_code"

check "the old version installs" msiexec /i "$old"
for file in tesselyn-desktop.exe libgcrypt-20.dll libgpg-error-0.dll; do check "it installs $file" test -f "$folder/$file"; done
check "it adds the start-menu shortcut" shortcuts
check "it is registered" registered "$old_code"

check "the new version installs over it" msiexec /i "$new"
check "the new version is registered" registered "$new_code"
check "the old version is gone" refuses registered "$old_code"
check "the program is still there" test -f "$folder/tesselyn-desktop.exe"

check "the old version cannot replace the new" refuses msiexec /i "$old"
check "the new version stays" registered "$new_code"

check "the new version removes itself" msiexec /x "$new"
check "its files are gone" refuses test -e "$folder/tesselyn-desktop.exe"
check "its shortcut is gone" refuses shortcuts
check "it is no longer registered" refuses registered "$new_code"

echo "installer test: $failures failed"
exit $((failures > 0))
