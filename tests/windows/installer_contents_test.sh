#!/usr/bin/env bash
# What the installer holds, read from the package itself: the program; every DLL that it, and each
# DLL shipped with it, imports and that is not part of Windows; nothing else (no test program, no
# stand-in); and the program, with its icon group, as the icon of the start-menu shortcut and of the
# installed-programs list.
#   installer_contents_test.sh <package.msi> <objdump of the cross tool chain>
# Part of Windows: a DLL that Wine carries as a system library, but for the redistributable
# runtimes a program has to bring itself (Visual C++, MFC and ATL, DirectX's extras).
set -uo pipefail
msi=$1 objdump=$2
program=tesselyn-desktop.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/tesselyn-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check <what> <command...>
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

[ -f "$msi" ] || { echo "FAILED: there is no installer at $msi (build the target msi first)"; exit 1; }
system=$(dirname "$(find /usr/lib -path '*/wine/x86_64-windows/kernel32.dll' -print -quit)")
[ -f "$system/kernel32.dll" ] || { echo "FAILED: Wine's system libraries are not installed"; exit 1; }
redistributable='^(msvcp|msvcr[0-9]|vcruntime|vcomp|concrt|mfc|atl[0-9]|d3dx|xinput1_[0-3]|xaudio2_[0-7]|x3daudio|xapofx)'
part_of_windows() {
  local name=${1,,}
  [ -f "$system/$name" ] && ! [[ $name =~ $redistributable ]]
}

msiextract -C "$work/files" "$msi" >"$work/extracted" || { echo "FAILED: msiextract cannot read $msi"; exit 1; }
folder=$(dirname "$(grep -m1 -i "/$program\$" "$work/extracted")")
check "the installer holds the program ($program)" test -f "$work/files/$folder/$program"
check "every file goes to the program's folder" test "$(grep -vc "^$folder/[^/]*\$" "$work/extracted")" = 0

# The program and the DLLs it loads, followed through their import tables.
shipped() {  # the installed file of that name (letter case aside), if any
  find "$work/files/$folder" -maxdepth 1 -type f -iname "$1" -printf '%f\n' -quit
}
needed=("$program")
for ((i = 0; i < ${#needed[@]}; i++)); do
  file=${needed[i]}
  [ -f "$work/files/$folder/$file" ] || continue
  imports=$("$objdump" -p "$work/files/$folder/$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
  [ -n "$imports" ] || { echo "FAILED: $file has no import table that $objdump can read"; failures=$((failures + 1)); }
  for dll in $imports; do
    found=$(shipped "$dll")
    if [ -n "$found" ]; then
      [[ " ${needed[*]} " == *" $found "* ]] || needed+=("$found")
    elif part_of_windows "$dll"; then
      :
    else
      echo "FAILED: $file needs $dll, which is neither in the installer nor part of Windows"
      failures=$((failures + 1))
    fi
  done
done
echo "the program and what it loads from the installer: ${needed[*]}"
while read -r file; do
  [[ " ${needed[*]} " == *" ${file##*/} "* ]] ||
    { echo "FAILED: the installer holds ${file##*/}, which the program does not load (a test program or a stand-in?)"
      failures=$((failures + 1)); }
done <"$work/extracted"

# The icon: the installed-programs list and the shortcut show the program's own icon group.
icon=$(msiinfo export "$msi" Property | awk -F'\t' '$1 == "ARPPRODUCTICON" { print $2 }' | tr -d '\r')
check "the installed-programs list has an icon" test -n "$icon"
check "the start-menu shortcut shows the same icon" \
  test "$(msiinfo export "$msi" Shortcut | awk -F'\t' 'NR > 3 { print $9 }' | tr -d '\r' | sort -u)" = "$icon"
msiinfo extract "$msi" "Icon.$icon" >"$work/icon" 2>/dev/null
check "that icon is the installed program itself" cmp "$work/icon" "$work/files/$folder/$program"
# Resources by type and number: the icon group 32512 (type 14) and its six pictures (type 3).
resources=$("$objdump" -p "$work/files/$folder/$program" | awk '
  { id = $4; sub(/,$/, "", id) }
  /^[0-9a-f]+   Entry: ID: / { type = id }
  /^[0-9a-f]+     Entry: ID: / { print type ":" id }')
check "the program holds the icon group 32512" grep -qx "0x00000e:0x007f00" <<<"$resources"
check "the program holds six icon pictures" test "$(grep -c "^0x000003:" <<<"$resources")" = 6

echo "installer contents: $failures failed"
exit $((failures > 0))
