#!/bin/bash
# The Windows program carries nothing of the machine that built it and
# reads nothing from there: no folder of the build machine (the checkout,
# the build, Qt's prefix, the cache that holds it, the home folder) is
# named in the program, nor in any file name that the program asks Wine
# for while it starts, traced with WINEDEBUG=+file. The program starts
# from a folder of its own on drive C:, the current folder being C:\,
# where Qt's configured prefix would be looked up first.
#
#   tests/windows/startup-files-test.sh <program> <checkout> <build> <Qt prefix>
#
# Wine runs in the prefix WINEPREFIX names.
set -euo pipefail

if [ -z "${HEXQUILL_ON_XVFB:-}" ]; then
    HEXQUILL_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

program=$(realpath "$1")
checkout=$(realpath "$2")
machine=("$checkout" "$(realpath "$3")" "$(realpath "$4")" "$("$checkout/packaging/cache-folder.sh")")
[ "$HOME" = / ] || machine+=("$HOME")
# The prefix Qt was configured for, which it would read from without the
# program's own qt.conf, is no folder to read from either.
forbidden=("${machine[@]}" $(strings -a "$program" | sed -n 's/^qt_prfxpath=//p'))
. "$(dirname "$0")/failures.sh"

folder=$(mktemp -d "$WINEPREFIX/drive_c/startup-XXXXXX")
trace=$(mktemp)
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi; rm -rf "$folder" "$trace" "$trace".*' EXIT
# Its texts, in 8 bits and in UTF-16.
strings -a -e S "$program" >"$trace.texts"
strings -a -e l "$program" >>"$trace.texts"
for machine_folder in "${machine[@]}"; do
    if grep -qF "$machine_folder" "$trace.texts"; then
        grep -F "$machine_folder" "$trace.texts" | head -3 >&2
        fail "the program names $machine_folder, above"
    fi
done
cp "$program" "$folder/Hexquill.exe"
name=$(basename "$folder")
(cd "$WINEPREFIX/drive_c" && WINEDEBUG=+pid,+file exec wine "$name/Hexquill.exe" >"$trace" 2>&1) &
pid=$!
tries=0
until xdotool search --onlyvisible --name '^Hexquill$' >/dev/null 2>&1; do
    ((++tries < 240)) || { fail "the program showed no window"; exit 1; }
    sleep 0.5
done
sleep 2
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

# The program's process is the one that opens its own file first; what it
# asks for are the names in L"...", with Wine's \\ for each \.
process=$(grep -m1 -F "\\\\$name\\\\Hexquill.exe\"" "$trace" | cut -d: -f1)
[ -n "$process" ] || { fail "the trace does not show the program starting"; exit 1; }
grep "^$process:" "$trace" | grep -o 'L"[^"]*"' | sed 's/^L"//; s/"$//; s/\\\\/\//g; s|^//[?.]/||; s|^/??/||' |
    sort -u >"$trace.names"
grep -qi 'qtlogging\.ini$' "$trace.names" || fail "the trace does not reach Qt's reading of its logging rules"
for folder in "${forbidden[@]}"; do
    if grep -E "^([A-Za-z]:)?$(printf '%s' "$folder" | sed 's/[][\.*^$+?(){}|]/\\&/g')(/|$)" "$trace.names"; then
        fail "the program asked for the files above, in $folder"
    fi
done

[ "$failures" -eq 0 ] && echo "the program names no folder of the build machine and reads from none when it starts"
