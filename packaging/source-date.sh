#!/bin/bash
# Prints the time that a release gives every file it makes, in seconds since
# 1970: SOURCE_DATE_EPOCH when the caller set it, as Debian's tools do, or
# else the time of the commit built, from git or, in an unpacked source
# archive, from its SOURCE-MANIFEST.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ -f SOURCE-MANIFEST.txt ]; then
    time=$(sed -n 's/^time \([0-9]*\)$/\1/p' SOURCE-MANIFEST.txt)
    [ -n "$time" ] || { echo "SOURCE-MANIFEST.txt gives no time" >&2; exit 1; }
    echo "$time"
else
    git log -1 --format=%ct
fi
