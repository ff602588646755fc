#!/bin/bash
# Makes the release archives of the Windows program from its build:
#
#   windows/package.sh build-windows-qt
#
# writes, into that build folder, and prints the paths of:
#   Hexquill-<version>-windows-x86_64.zip  the program without its symbols,
#       COPYING, COPYING.LESSER, NOTICES.txt and README.txt;
#   Hexquill-<version>-source.zip  the commit it was built from, with
#       SOURCE-MANIFEST.txt naming that commit, its time and each file's
#       checksum;
#   Hexquill-<version>-qt-source.tar  Debian's source packages of the Qt it
#       links statically (qt6-base and qt6-translations), as
#       windows/build-qt.sh builds it, and takes them again.
# The three are published together: the LGPL asks that whoever has the
# program can have the source of the Qt in it, and rebuild it.
#
# It runs in a git checkout or in an unpacked source archive, which has no
# .git: there the manifest stands for the commit.
#
# Every file in them has the time of the commit (packaging/source-date.sh),
# and the program's text files are as Windows reads them: CRLF line ends,
# and a byte order mark before UTF-8 that is not plain ASCII.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
# What the build says of itself (app/CMakeLists.txt).
release_value() {
    sed -n "s/^$1 //p" "$build/release.txt"
}
version=$(release_value version)
qt_version=$(sed -n 's/^qt6-base=//p' windows/debian-sources.txt)
translations_version=$(sed -n 's/^qt6-translations=//p' windows/debian-sources.txt)
upstream=${qt_version#*:}
upstream=${upstream%%[+-]*}
program=Hexquill-$version-windows-x86_64
source=Hexquill-$version-source
qt_source=Hexquill-$version-qt-source
manifest=SOURCE-MANIFEST.txt
time=$(packaging/source-date.sh)

# The source archive is the commit the program was linked from, whatever
# the work tree holds now; a program built from uncommitted changes has no
# such commit, and is refused.
read -r commit state <"$build/source-commit.txt" || {
    echo "$build/source-commit.txt does not say which commit the program was built from" >&2
    exit 1
}
if [ "$commit" = none ]; then
    echo "refused: $(release_value program) was built neither from a git checkout nor from a source archive," \
        "so no commit holds its source" >&2
    exit 1
fi
if [ "${state:-}" = dirty ]; then
    echo "refused: $(release_value program) was built from uncommitted changes to $commit;" \
        "commit them and build again, so that the source archive holds what the program was built from" >&2
    exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# Debian's sources of the Qt inside, fetched once per machine.
qt_files=$(windows/qt-source.sh)

# Windows' own editors read CRLF, and UTF-8 only with its byte order mark.
windows_text() {
    local text=$1
    sed -i 's/\r*$/\r/' "$text"
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$text"; then
        printf '\xef\xbb\xbf' | cat - "$text" >"$text.marked"
        mv "$text.marked" "$text"
    fi
}

mkdir "$stage/program"
"$(release_value strip)" -o "$stage/program/Hexquill.exe" "$(release_value program)"
cp COPYING "$stage/program/"
cp /usr/share/common-licenses/LGPL-3 "$stage/program/COPYING.LESSER"
windows/notices.sh "$qt_files" "$(release_value map)" "$(release_value qt)" >"$stage/program/NOTICES.txt"
cat >"$stage/program/README.txt" <<README
Hexquill $version for 64-bit Windows

Hexquill turns hexadecimal text into a binary file. It runs on 64-bit
Windows 10 and Windows 11. Start Hexquill.exe: it needs no installation
and no other file, since Qt and the compiler's runtime are inside it. Type
or paste hexadecimal text and press 「Bin出力」: only the digits 0-9, A-F
and a-f count, and each pair of them becomes one byte of the file chosen
in the save dialog. Hexquill.exe --help lists what its command line takes.

Hexquill is free software under the GNU General Public License, version 3
or (at your option) any later version; COPYING holds its text. The program
contains Qt $upstream, linked statically: Debian's qt6-base $qt_version,
licensed under the GNU Lesser General Public License, version 3
(COPYING.LESSER), with Qt's Japanese translations built from Debian's
qt6-translations $translations_version. NOTICES.txt lists every library
inside the program with its licence.

The exact source is published beside this archive:

  $source.zip
      Hexquill's source at commit $commit;
      its README.md tells how to build this program again from it and
      the archive below, and windows/build-qt.sh how Qt is configured
      and built.
  $qt_source.tar
      Debian's source packages of that Qt: qt6-base $qt_version
      and qt6-translations $translations_version.
README
for text in COPYING COPYING.LESSER NOTICES.txt README.txt; do
    windows_text "$stage/program/$text"
done
chmod 644 "$stage/program"/*
chmod 755 "$stage/program/Hexquill.exe"
touch -d "@$time" "$stage/program"/*
rm -f "$build/$program.zip" "$build/$source.zip" "$build/$qt_source.tar"
(cd "$stage/program" && TZ=UTC zip -q -X "$build/$program.zip" Hexquill.exe COPYING COPYING.LESSER NOTICES.txt README.txt)
(cd "$qt_files" && find . -maxdepth 1 -type f ! -name .complete -printf '%P\n' | LC_ALL=C sort |
    tar -cf "$build/$qt_source.tar" --mtime="@$time" --owner=0 --group=0 --numeric-owner --mode=644 --format=ustar -T -)

# Unpacked from a source archive, the archive is made again from the files
# its manifest lists, as long as they are still as the commit has them.
if [ -f "$manifest" ] && [ "$(head -n 1 "$manifest")" = "commit $commit" ]; then
    grep -E '^[0-9a-f]{64}  ' "$manifest" | sha256sum --check --quiet >&2 || {
        echo "refused: files listed in $manifest were changed since the program was built" >&2
        rm -f "$build/$program.zip" "$build/$qt_source.tar"
        exit 1
    }
    mkdir "$stage/$source"
    (echo "$manifest" && sed -n 's/^[0-9a-f]\{64\}  //p' "$manifest") | tar -cf - -T - | tar -xf - -C "$stage/$source"
    find "$stage/$source" -exec touch -h -d "@$time" {} +
    (cd "$stage" && find "$source" | LC_ALL=C sort | TZ=UTC zip -q -X "$build/$source.zip" -@)
elif git rev-parse --verify -q "$commit^{commit}" >/dev/null 2>&1; then
    # With the manifest, the archive unpacked without git rebuilds the
    # release: the build records its commit from it, its files' time is
    # the commit's, and this script makes the archive again.
    mkdir "$stage/tree"
    git archive "$commit" | tar -x -C "$stage/tree"
    commit_time=$(git log -1 --format=%ct "$commit")
    (cd "$stage/tree" && echo "commit $commit" && echo "time $commit_time" &&
        find . -type f ! -name "$manifest" | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum) >"$stage/$manifest"
    touch -d "@$time" "$stage/$manifest"
    git archive --format=zip --prefix="$source/" --add-file="$stage/$manifest" -o "$build/$source.zip" "$commit"
else
    echo "refused: neither git nor $manifest holds commit $commit, which the program was built from" >&2
    rm -f "$build/$program.zip" "$build/$qt_source.tar"
    exit 1
fi
echo "$build/$program.zip"
echo "$build/$source.zip"
echo "$build/$qt_source.tar"
