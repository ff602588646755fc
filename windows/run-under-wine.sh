#!/bin/bash
# Runs a Windows program of the build (a test, or a test list asked for
# while building) under Wine:
#
#   windows/run-under-wine.sh program.exe [argument...]
#
# Wine now and then fails to start a process at all: it exits at once with
# an error and without a word, the program never having run. Every program
# run this way says something before it can fail (GoogleTest names its
# filter first), so a run that fails having said nothing is started once
# more, and says so. Output passes through as it comes.
set -uo pipefail

said=$(mktemp)
trap 'rm -f "$said"' EXIT
for attempt in 1 2; do
    : >"$said"
    # Both streams pass through tee, each to where it was going.
    { wine "$@" 2>&1 1>&3 3>&- | tee -a "$said" >&2 3>&-; exit "${PIPESTATUS[0]}"; } 3>&1 | tee -a "$said"
    status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || [ -s "$said" ] || [ "$attempt" -eq 2 ]; then
        exit "$status"
    fi
    echo "run-under-wine: Wine ended with $status before $1 said anything; starting it once more" >&2
done
