#!/bin/bash
# Makes the release archives of the Windows program from its build:
#
#   windows/package.sh build-windows-qt
#
# writes, into that build folder, Hexquill-<version>-windows-x86_64.zip (the
# program without its symbols, COPYING, README.txt) and beside it
# Hexquill-<version>-source.zip, the commit it was built from, and
# prints both paths. The two are published together: the program links Qt
# statically, and the GPL's offer of the whole source is what covers that.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
program=Hexquill-$version-windows-x86_64
source=Hexquill-$version-source

# The source archive is the commit the program was linked from, whatever
# the work tree holds now; a program built from uncommitted changes has no
# such commit, and is refused.
read -r commit state <"$build/source-commit.txt" || {
    echo "$build/source-commit.txt does not say which commit the program was built from" >&2
    exit 1
}
if [ "$commit" = none ]; then
    echo "refused: $build/app/Hexquill.exe was not built from a git checkout, so no commit holds its source" >&2
    exit 1
fi
if [ "${state:-}" = dirty ]; then
    echo "refused: $build/app/Hexquill.exe was built from uncommitted changes to $commit;" \
        "commit them and build again, so that the source archive holds what the program was built from" >&2
    exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
x86_64-w64-mingw32-strip -o "$stage/Hexquill.exe" "$build/app/Hexquill.exe"
cp COPYING "$stage/"
cat >"$stage/README.txt" <<README
Hexquill $version for 64-bit Windows

Hexquill turns hexadecimal text into a binary file. Start Hexquill.exe: it
needs no installation and no other file, since Qt and the compiler's
runtime are inside it. Type or paste hexadecimal text and press 「Bin出力」:
only the digits 0-9, A-F and a-f count, and each pair of them becomes one
byte of the file chosen in the save dialog.

Hexquill is free software under the GNU General Public License, version 3
or (at your option) any later version; COPYING holds its text. The program
contains Qt 6, linked statically, which is licensed under the GNU Lesser
General Public License, version 3. Linking it so is allowed because
the complete source of this program is offered with it: it is in
$source.zip, published beside this archive, and its README.md
tells how to build the program from it, on Windows or on Linux.
README
rm -f "$build/$program.zip" "$build/$source.zip"
(cd "$stage" && zip -q -X "$build/$program.zip" Hexquill.exe COPYING README.txt)
git archive --format=zip --prefix="$source/" -o "$build/$source.zip" "$commit"
echo "$build/$program.zip"
echo "$build/$source.zip"
