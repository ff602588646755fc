#!/bin/bash
# Makes the release archives of the Windows program from its build:
#
#   windows/package.sh build-windows-qt
#
# writes, into that build folder, and prints the paths of:
#   Hexquill-<version>-windows-x86_64.zip  the program without its symbols,
#       COPYING, COPYING.LESSER, NOTICES.txt and README.txt;
#   Hexquill-<version>-source.zip  the commit it was built from, with
#       SOURCE-MANIFEST.txt naming that commit and each file's checksum;
#   Hexquill-<version>-qt-source.tar  Debian's source package of the Qt it
#       links statically, as windows/build-qt.sh builds it.
# The three are published together: the LGPL asks that whoever has the
# program can have the source of the Qt in it, and rebuild it.
#
# It runs in a git checkout or in an unpacked source archive, which has no
# .git: there the manifest stands for the commit.
#
# HEXQUILL_CACHE_DIR moves the cache of Qt's source (default ~/.cache/hexquill).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
translations_version=$(dpkg-query -W -f='${Version}' qt6-translations-l10n)
program=Hexquill-$version-windows-x86_64
source=Hexquill-$version-source
qt_source=Hexquill-$version-qt-source
manifest=SOURCE-MANIFEST.txt

# The source archive is the commit the program was linked from, whatever
# the work tree holds now; a program built from uncommitted changes has no
# such commit, and is refused.
read -r commit state <"$build/source-commit.txt" || {
    echo "$build/source-commit.txt does not say which commit the program was built from" >&2
    exit 1
}
if [ "$commit" = none ]; then
    echo "refused: $build/app/Hexquill.exe was built neither from a git checkout nor from a source archive," \
        "so no commit holds its source" >&2
    exit 1
fi
if [ "${state:-}" = dirty ]; then
    echo "refused: $build/app/Hexquill.exe was built from uncommitted changes to $commit;" \
        "commit them and build again, so that the source archive holds what the program was built from" >&2
    exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Debian's source of the Qt inside, fetched once per machine.
cache=${HEXQUILL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/hexquill}
qt_files=$cache/qt6-base-source-$qt_version
if [ ! -f "$qt_files/.complete" ]; then
    rm -rf "$qt_files"
    mkdir -p "$qt_files"
    windows/fetch-debian-source.sh "$qt_files" "qt6-base=$qt_version"
    touch "$qt_files/.complete"
fi

mkdir "$stage/program"
x86_64-w64-mingw32-strip -o "$stage/program/Hexquill.exe" "$build/app/Hexquill.exe"
cp COPYING "$stage/program/"
cp /usr/share/common-licenses/LGPL-3 "$stage/program/COPYING.LESSER"
windows/notices.sh "$qt_files"/qt6-base_*.orig.tar.xz >"$stage/program/NOTICES.txt"
cat >"$stage/program/README.txt" <<README
Hexquill $version for 64-bit Windows

Hexquill turns hexadecimal text into a binary file. Start Hexquill.exe: it
needs no installation and no other file, since Qt and the compiler's
runtime are inside it. Type or paste hexadecimal text and press 「Bin出力」:
only the digits 0-9, A-F and a-f count, and each pair of them becomes one
byte of the file chosen in the save dialog. Hexquill.exe --help lists what
its command line takes.

Hexquill is free software under the GNU General Public License, version 3
or (at your option) any later version; COPYING holds its text. The program
contains Qt ${qt_version%%[+-]*}, linked statically: Debian's qt6-base $qt_version,
licensed under the GNU Lesser General Public License, version 3
(COPYING.LESSER), with Qt's Japanese translations from Debian's
qt6-translations $translations_version. NOTICES.txt lists every library
inside the program with its licence.

The exact source is published beside this archive:

  $source.zip
      Hexquill's source at commit $commit;
      its README.md tells how to build the program from it, and
      windows/build-qt.sh how Qt is configured and built.
  $qt_source.tar
      Debian's source package of that Qt (qt6-base $qt_version).
README
rm -f "$build/$program.zip" "$build/$source.zip" "$build/$qt_source.tar"
(cd "$stage/program" && zip -q -X "$build/$program.zip" Hexquill.exe COPYING COPYING.LESSER NOTICES.txt README.txt)
tar -cf "$build/$qt_source.tar" -C "$qt_files" --exclude=.complete .

# Unpacked from a source archive, the archive is made again from the files
# its manifest lists, as long as they are still as the commit has them.
if [ -f "$manifest" ] && [ "$(head -n 1 "$manifest")" = "commit $commit" ]; then
    sed 1d "$manifest" | sha256sum --check --quiet >&2 || {
        echo "refused: files listed in $manifest were changed since the program was built" >&2
        rm -f "$build/$program.zip" "$build/$qt_source.tar"
        exit 1
    }
    ln -s "$PWD" "$stage/$source"
    (cd "$stage" && (echo "$source/$manifest" && sed '1d; s/^[0-9a-f]*  /'"$source"'\//' "$source/$manifest") |
        zip -q -X "$build/$source.zip" -@)
elif git rev-parse --verify -q "$commit^{commit}" >/dev/null 2>&1; then
    # With the manifest, the archive unpacked without git rebuilds the
    # release: the build records its commit from it, and this script makes
    # the archive again.
    mkdir "$stage/tree"
    git archive "$commit" | tar -x -C "$stage/tree"
    (cd "$stage/tree" && echo "commit $commit" && find . -type f ! -name "$manifest" | sed 's|^\./||' | LC_ALL=C sort |
        xargs -d '\n' sha256sum) >"$stage/$manifest"
    git archive --format=zip --prefix="$source/" --add-file="$stage/$manifest" -o "$build/$source.zip" "$commit"
else
    echo "refused: neither git nor $manifest holds commit $commit, which the program was built from" >&2
    rm -f "$build/$program.zip" "$build/$qt_source.tar"
    exit 1
fi
echo "$build/$program.zip"
echo "$build/$source.zip"
echo "$build/$qt_source.tar"
