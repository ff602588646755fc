#!/bin/bash
# Starts the Windows program under Wine on a virtual X server, types
# 41 42 43 into the editor, presses 「Bin出力」, answers the save dialog with
# a new file and checks that the file holds the bytes 41 42 43; then types
# 44, presses 「Bin出力」 again, accepts the file the dialog offers and checks
# that the same file now holds 41 42 43 44:
#
#   windows/smoke-test.sh build-windows-qt/app/Hexquill.exe [screenshot.png]
#
# Wine runs in the prefix WINEPREFIX names. The screenshot, when asked for,
# shows the whole screen once the file is written.
set -euo pipefail

if [ -z "${HEXQUILL_ON_XVFB:-}" ]; then
    HEXQUILL_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

program=$(realpath "$1")
screenshot=${2:-}
scratch=$(mktemp -d)
wine "$program" >"$scratch/wine.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# Waits for a condition, giving up after two minutes so that a program that
# never shows a window fails the test instead of hanging it.
wait_until() {
    local tries=0
    until "$@"; do
        ((++tries < 240)) || { echo "gave up waiting for: $*" >&2; cat "$scratch/wine.log" >&2; exit 1; }
        sleep 0.5
    done
}

window_found() { window=$(xdotool search --onlyvisible --name '^Hexquill$' 2>/dev/null | head -1) && [ -n "$window" ]; }
# The save dialog: a window of the program's own that Wine marks as
# belonging to the main window.
dialog_found() {
    local owned
    for owned in $(xdotool search --onlyvisible --class '^hexquill\.exe$' 2>/dev/null); do
        xprop -id "$owned" WM_TRANSIENT_FOR | grep -q "$(printf '0x%x$' "$window")" && dialog=$owned && return
    done
    return 1
}
file_written() { cmp -s "$scratch/written.dat" <(printf "$1"); }
# 「Bin出力」 is the tool button whose glyph is drawn in olive: its place is
# found in a picture of the window, wherever the tool bar puts it.
output_button_found() {
    read -r button_x button_y < <(import -window "$window" -depth 8 txt:- 2>/dev/null |
        awk -F'[,: ]+' '/#808000/ { x += $1; y += $2; n++ } END { if (n) printf "%d %d\n", x / n, y / n }') &&
        [ -n "${button_y:-}" ]
}

wait_until window_found
wait_until output_button_found
xdotool windowfocus --sync "$window"
xdotool type --delay 50 '41 42 43'
xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
wait_until dialog_found
# The dialog's file name field has the focus within it.
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$(winepath -w "$scratch/written.dat" 2>/dev/null)"
xdotool key Return
wait_until file_written 'ABC'

# The next 「Bin出力」 offers the same file in the same folder, not only its
# name: Enter writes it there again.
xdotool windowfocus --sync "$window"
xdotool key End
xdotool type --delay 50 ' 44'
xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
wait_until dialog_found
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_until file_written 'ABCD'
[ -z "$screenshot" ] || import -window root "$screenshot"
echo "written: $(od -An -tx1 "$scratch/written.dat")"
