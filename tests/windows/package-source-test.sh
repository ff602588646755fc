#!/bin/bash
# The release's source archive is the commit the program was linked from:
# the link writes that commit down (cmake/RecordSourceCommit.cmake), and
# windows/package.sh archives it, or refuses a program built from
# uncommitted changes. The build here is a stand-in: a version, a program
# file and a strip that copies it.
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
package() {
    rm -f "$build"/*.zip
    "$checkout/windows/package.sh" "$build" >"$scratch/out" 2>"$scratch/err"
}

head=$(git -C "$checkout" rev-parse HEAD)
echo "$head" >"$build/source-commit.txt"
if package; then
    git -C "$checkout" archive --format=zip --prefix=Hexquill-9.8.7.6-source/ -o "$scratch/expected.zip" "$head"
    cmp -s "$build/Hexquill-9.8.7.6-source.zip" "$scratch/expected.zip" ||
        fail "the source archive is not the recorded commit"
else
    fail "a program built from a commit was not packaged: $(cat "$scratch/err")"
fi

for refused in "$head dirty:uncommitted changes" "none:not built from a git checkout"; do
    echo "${refused%%:*}" >"$build/source-commit.txt"
    if package; then
        fail "a program recorded as '${refused%%:*}' was packaged"
    else
        grep -q "${refused#*:}" "$scratch/err" || fail "refusing '${refused%%:*}' does not say why: $(cat "$scratch/err")"
        [ -z "$(ls "$build"/*.zip 2>/dev/null)" ] || fail "a refused build left archives"
    fi
done

[ "$failures" -eq 0 ] && echo "the source archive is the commit the program was built from"
