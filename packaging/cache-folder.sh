#!/bin/sh
# Prints the folder that keeps, once per machine and for every clone, what
# the release scripts build or fetch: the static Windows Qt, Debian's
# sources of it, the clean Debian root of the package test.
# HEXQUILL_CACHE_DIR moves it (default ~/.cache/hexquill).
echo "${HEXQUILL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/hexquill}"
