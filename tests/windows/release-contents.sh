#!/bin/bash
# Checks what windows/package.sh made in a build folder: the program's zip
# carries the program, both licences, the notices of the libraries inside
# and a README naming the exact sources; beside it lie the program's source
# with its manifest, and Debian's source package of the Qt inside.
#
#   tests/windows/release-contents.sh <build folder>
set -euo pipefail
build=$(realpath "$1")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
program=$build/Hexquill-$version-windows-x86_64.zip
source=$build/Hexquill-$version-source.zip
qt_source=$build/Hexquill-$version-qt-source.tar
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

for archive in "$program" "$source" "$qt_source"; do
    [ -f "$archive" ] || fail "$(basename "$archive") is missing"
done
[ "$failures" -eq 0 ] || exit 1

listed=$(unzip -Z1 "$program" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "COPYING COPYING.LESSER Hexquill.exe NOTICES.txt README.txt " ] ||
    fail "the program's zip holds: $listed"
unzip -q "$program" -d "$scratch/program"
cd "$scratch/program"
grep -q "GNU GENERAL PUBLIC LICENSE" COPYING && grep -q "Version 3, 29 June 2007" COPYING ||
    fail "COPYING is not the GPL, version 3"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" COPYING.LESSER && grep -q "Version 3, 29 June 2007" COPYING.LESSER ||
    fail "COPYING.LESSER is not the LGPL, version 3"
for library in "qt6-base $qt_version" FreeType HarfBuzz LibPNG PCRE2 zlib "MinGW-w64 runtime"; do
    grep -qi "$library" NOTICES.txt || fail "NOTICES.txt says nothing of $library"
done
commit=$(unzip -p "$source" "Hexquill-$version-source/SOURCE-MANIFEST.txt" | sed -n '1s/^commit //p')
[ -n "$commit" ] || fail "the source zip has no manifest naming its commit"
for named in "Hexquill-$version-source.zip" "Hexquill-$version-qt-source.tar" "commit $commit" "qt6-base $qt_version"; do
    grep -qF "$named" README.txt || fail "README.txt does not name $named"
done

listed=$(tar -tf "$qt_source" | sed 's|^\./||' | grep . | LC_ALL=C sort | tr '\n' ' ')
upstream=${qt_version%-*}
[ "$listed" = "qt6-base_$qt_version.debian.tar.xz qt6-base_$qt_version.dsc qt6-base_${upstream#*:}.orig.tar.xz " ] ||
    fail "the Qt source holds: $listed"

[ "$failures" -eq 0 ] && echo "the release carries the program, its licences, notices and exact sources"
