#!/bin/bash
# The release's source archive is the commit the program was linked from:
# the link writes that commit down (cmake/RecordSourceCommit.cmake), and
# windows/package.sh archives it, or refuses a program built from
# uncommitted changes. Unpacked without .git, the archive makes the same
# archive again. The build here is a stand-in: a version, a program file,
# a strip that copies it, and a Qt source package with attribution files
# in the folders the notices are taken from.
#
#   tests/windows/package-source-test.sh <checkout>
set -euo pipefail
checkout=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# What the link writes down, in a repository of its own.
record() {
    cmake -DSOURCE_DIR="$1" -DOUTPUT="$scratch/record" -P "$checkout/cmake/RecordSourceCommit.cmake"
    cat "$scratch/record"
}
repository=$scratch/repository
git init -q "$repository"
echo one >"$repository/file"
git -C "$repository" add file
git -C "$repository" -c user.name=test -c user.email=test@test.invalid commit -qm one
commit=$(git -C "$repository" rev-parse HEAD)
[ "$(record "$repository")" = "$commit" ] || fail "a clean tree is not recorded as its commit: $(record "$repository")"
echo untracked >"$repository/notes"
[ "$(record "$repository")" = "$commit" ] || fail "an untracked file made the tree count as changed"
echo two >"$repository/file"
[ "$(record "$repository")" = "$commit dirty" ] || fail "a changed file is not recorded: $(record "$repository")"
[ "$(record "$scratch")" = none ] || fail "a folder outside git is not recorded as none: $(record "$scratch")"

# The package step, on a stand-in build.
build=$scratch/build
mkdir -p "$build/app" "$scratch/bin"
echo "CMAKE_PROJECT_VERSION:STATIC=9.8.7.6" >"$build/CMakeCache.txt"
echo program >"$build/app/Hexquill.exe"
printf '#!/bin/sh\n[ "$1" = -o ] && cp "$3" "$2"\n' >"$scratch/bin/x86_64-w64-mingw32-strip"
chmod +x "$scratch/bin/x86_64-w64-mingw32-strip"
export PATH=$scratch/bin:$PATH
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${qt_version%-*}
upstream=${upstream#*:}
export HEXQUILL_CACHE_DIR=$scratch/cache
qt_files=$HEXQUILL_CACHE_DIR/qt6-base-source-$qt_version
qt_tree=$scratch/qt/qtbase-everywhere-src-${upstream%%+*}
for folder in blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4 md5 pcre2 rfc6234 sha1 sha3 tinycbor zlib \
    ../corelib/text ../corelib/tools ../gui/opengl ../gui/painting; do
    mkdir -p "$qt_tree/src/3rdparty/$folder"
    name=$(basename "$folder")
    printf '{ "Name": "%s", "Copyright": "Copyright %s authors", "LicenseFile": "LICENSE" }\n' "$name" "$name" \
        >"$qt_tree/src/3rdparty/$folder/qt_attribution.json"
    echo "the licence of $name" >"$qt_tree/src/3rdparty/$folder/LICENSE"
done
mkdir -p "$qt_files"
tar -cJf "$qt_files/qt6-base_$upstream.orig.tar.xz" -C "$scratch/qt" "$(basename "$qt_tree")"
echo dsc >"$qt_files/qt6-base_$qt_version.dsc"
echo debian >"$qt_files/qt6-base_$qt_version.debian.tar.xz"
touch "$qt_files/.complete"
package() {
    rm -f "$build"/*.zip "$build"/*.tar
    "$1/windows/package.sh" "$build" >"$scratch/out" 2>"$scratch/err"
}
unpack() {
    rm -rf "$2"
    mkdir -p "$2"
    unzip -q "$1" -d "$2"
}

head=$(git -C "$checkout" rev-parse HEAD)
source_zip=$build/Hexquill-9.8.7.6-source.zip
echo "$head" >"$build/source-commit.txt"
if package "$checkout"; then
    "$checkout/tests/windows/release-contents.sh" "$build" >/dev/null || fail "the release lacks what it must carry"
    unpack "$source_zip" "$scratch/archived"
    mkdir "$scratch/expected"
    git -C "$checkout" archive --prefix=Hexquill-9.8.7.6-source/ "$head" | tar -x -C "$scratch/expected"
    export_tree=$scratch/archived/Hexquill-9.8.7.6-source
    [ "$(head -n 1 "$export_tree/SOURCE-MANIFEST.txt")" = "commit $head" ] || fail "the manifest does not name the commit"
    (cd "$export_tree" && sed 1d SOURCE-MANIFEST.txt | sha256sum --check --quiet) || fail "the manifest's checksums are wrong"
    diff -r -x SOURCE-MANIFEST.txt "$scratch/expected" "$scratch/archived" >/dev/null ||
        fail "the source archive is not the recorded commit"

    # Unpacked without .git, the archive records its commit, sees a change,
    # and makes the same archive again.
    [ "$(record "$export_tree")" = "$head" ] || fail "an unpacked archive is not recorded as its commit: $(record "$export_tree")"
    cp "$export_tree/README.md" "$scratch/README.md"
    echo changed >>"$export_tree/README.md"
    [ "$(record "$export_tree")" = "$head dirty" ] || fail "a change to an unpacked archive is not recorded"
    cp "$scratch/README.md" "$export_tree/README.md"
    if package "$export_tree"; then
        unpack "$source_zip" "$scratch/again"
        diff -r "$scratch/archived" "$scratch/again" >/dev/null || fail "the unpacked archive made another source archive"
    else
        fail "an unpacked archive was not packaged: $(cat "$scratch/err")"
    fi
else
    fail "a program built from a commit was not packaged: $(cat "$scratch/err")"
fi

for refused in "$head dirty:uncommitted changes" "none:neither from a git checkout nor from a source archive"; do
    echo "${refused%%:*}" >"$build/source-commit.txt"
    if package "$checkout"; then
        fail "a program recorded as '${refused%%:*}' was packaged"
    else
        grep -q "${refused#*:}" "$scratch/err" || fail "refusing '${refused%%:*}' does not say why: $(cat "$scratch/err")"
        [ -z "$(ls "$build"/*.zip "$build"/*.tar 2>/dev/null)" ] || fail "a refused build left archives"
    fi
done

[ "$failures" -eq 0 ] && echo "the source archive is the commit the program was built from, and makes itself again"
