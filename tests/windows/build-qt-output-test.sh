#!/bin/bash
# windows/build-qt.sh is called as qt=$(windows/build-qt.sh): its standard
# output must be the Qt prefix and nothing else, whether it builds Qt,
# finds it built, or unpacks a ready archive. The build here is a stub:
# Debian's sources already in the cache and unpacked, a cmake that prints
# noise and installs an empty prefix, and one translation to compile.
#
#   tests/windows/build-qt-output-test.sh windows/build-qt.sh
set -euo pipefail
script=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
qt_version=$(sed -n 's/^qt6-base=//p' "$(dirname "$script")/debian-sources.txt")
sources_folder=debian-source-$(grep -v '^#' "$(dirname "$script")/debian-sources.txt" | grep . | sed 's/=/_/' | paste -sd-)

mkdir -p "$scratch/bin"
cat >"$scratch/bin/cmake" <<'STUB'
#!/bin/bash
# Every call is counted; configure remembers the install prefix.
echo "cmake $*" >>"$STUB_CALLS"
echo "[1/1035] Generating mkspecs/qmodule.pri"
echo "noise on standard error" >&2
case "$1" in
    -S) build=$4; mkdir -p "$build"; printf '%s\n' "$@" | sed -n 's/^-DCMAKE_INSTALL_PREFIX=//p' >"$build/prefix" ;;
    --build) echo "[1035/1035] Linking CXX static library lib/libQt6Widgets.a" ;;
    --install) prefix=$DESTDIR$(cat "$2/prefix"); mkdir -p "$prefix/lib/cmake/Qt6"; echo "-- Installing: $prefix/lib" ;;
esac
STUB
chmod +x "$scratch/bin/cmake"
export PATH=$scratch/bin:$PATH STUB_CALLS=$scratch/calls

. "$(dirname "$0")/failures.sh"

# Runs the script with the given cache and archive folder; checks that its
# standard output is exactly one line naming a complete Qt folder in that
# cache, and whether cmake was called.
expect_prefix() {
    local case=$1 cache=$2 archives=$3 built=$4
    : >"$STUB_CALLS"
    local output
    if ! output=$(HEXQUILL_CACHE_DIR=$cache HEXQUILL_QT_ARCHIVE_DIR=$archives "$script" 2>"$scratch/stderr"); then
        fail "$case: the script failed"
        cat "$scratch/stderr" >&2
        return
    fi
    if [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ] || [ "$(dirname "$output")" != "$cache" ] ||
        [ ! -f "$output/.complete" ]; then
        fail "$case: standard output is not one complete Qt folder in $cache:"
        printf '%s\n' "$output" | head -5 >&2
    fi
    if [ "$built" = built ] && [ ! -s "$STUB_CALLS" ]; then
        fail "$case: Qt was not built"
    elif [ "$built" = ready ] && [ -s "$STUB_CALLS" ]; then
        fail "$case: Qt was built although it was ready: $(head -1 "$STUB_CALLS")"
    fi
    [ -z "$(find "$cache" -maxdepth 1 -name '*.unpacking')" ] || fail "$case: an unpacking folder was left"
    prefix=$output
}

# Debian's sources as windows/qt-source.sh leaves them in a cache, and as
# windows/build-qt.sh unpacks them.
prepare_sources() {
    local cache=$1 work=$1/qt-$qt_version-mingw-x86_64-work
    mkdir -p "$cache/$sources_folder" "$work/qt6-base/debian" "$work/qt6-translations/translations"
    touch "$cache/$sources_folder/.complete"
    printf 'qt6-base (%s) unstable; urgency=medium\n\n  * Stand-in.\n\n -- A <a@test.invalid>  Mon, 02 Jan 2023 12:00:00 +0000\n' \
        "$qt_version" >"$work/qt6-base/debian/changelog"
    printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="ja_JP"></TS>\n' \
        >"$work/qt6-translations/translations/qtbase_ja.ts"
}

# A build from the prepared sources, then the same cache again.
cache=$scratch/cache
prepare_sources "$cache"
mkdir -p "$scratch/none"
expect_prefix "a build from source" "$cache" "$scratch/none" built
expect_prefix "the cached build" "$cache" "$scratch/none" ready
[ ! -d "$cache/qt-$qt_version-mingw-x86_64-work" ] || fail "the build's work folder was left"
[ -s "$prefix/translations/qtbase_ja.qm" ] || fail "Qt's Japanese translations were not compiled into the prefix"
name=$(basename "$prefix")

# Ready archives: the one with this build's name is unpacked; one with
# another key, or one that is damaged, is not taken for Qt.
archives=$scratch/archives
mkdir -p "$archives"
tar -cJf "$archives/$name.tar.xz" -C "$cache" "$name"
expect_prefix "a ready archive" "$scratch/cache-from-archive" "$archives" ready
mv "$archives/$name.tar.xz" "$archives/${name%-*}-000000000000.tar.xz"
prepare_sources "$scratch/cache-other-key"
expect_prefix "an archive with another key" "$scratch/cache-other-key" "$archives" built
other=$archives/${name%-*}-000000000000.tar.xz
head -c $(($(stat -c %s "$other") / 2)) "$other" >"$archives/$name.tar.xz"
prepare_sources "$scratch/cache-damaged"
expect_prefix "a damaged archive" "$scratch/cache-damaged" "$archives" built
grep -q "does not hold a complete $name" "$scratch/stderr" || fail "a damaged archive is not reported"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "build-qt.sh printed only the prefix in every case"
