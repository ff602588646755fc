#!/bin/bash
# Start-up of Hexquill beside the smallest QPlainTextEdit program, on a
# virtual X display with a window manager: runs alternate, medians of each.
# Measured twice: without a session bus, where Qt's accessibility bridge has
# dbus-launch start one (in both programs, before their windows show), and
# within one, as on a desktop.
#
#   bench/startup.sh [BUILD_DIR [RUNS]]
set -euo pipefail
build=${1:-build}
runs=${2:-21}

if [ "${HEXQUILL_STARTUP_BUS:-}" = "" ]; then
    echo "Without a session bus:"
    HEXQUILL_STARTUP_BUS=none "$0" "$build" "$runs"
    echo "Within a session bus:"
    exec env -u DBUS_SESSION_BUS_ADDRESS HEXQUILL_STARTUP_BUS=session dbus-run-session -- "$0" "$build" "$runs"
fi
[ "$HEXQUILL_STARTUP_BUS" = none ] && unset DBUS_SESSION_BUS_ADDRESS

timer=$build/bench/hexquill_startup_timer
export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
openbox >/dev/null 2>&1 &
openbox=$!
trap 'kill $openbox $xvfb 2>/dev/null' EXIT
sleep 1
# One untimed run each, so that both start from warm file caches.
"$timer" "$build/app/hexquill" >/dev/null 2>&1
"$timer" "$build/bench/hexquill_startup_reference" >/dev/null 2>&1
ours=()
reference=()
for _ in $(seq "$runs"); do
    ours+=("$("$timer" "$build/app/hexquill" 2>/dev/null)")
    reference+=("$("$timer" "$build/bench/hexquill_startup_reference" 2>/dev/null)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_ours=$(median "${ours[@]}")
m_reference=$(median "${reference[@]}")
echo "  Hexquill: ${ours[*]}"
echo "  QPlainTextEdit program: ${reference[*]}"
awk -v o="$m_ours" -v r="$m_reference" \
    'BEGIN { printf "  median exec to window mapped: Hexquill %.1f ms, QPlainTextEdit program %.1f ms, ratio %.2f\n", o, r, o / r }'
