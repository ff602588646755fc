#!/bin/bash
# Builds the static Qt that the Windows program links, from the Debian source
# packages that windows/debian-sources.txt names, with Debian's MinGW-w64
# compilers and Debian's host Qt tools of the same Qt version. The result is
# kept outside the work tree, keyed by those versions and the configure
# options, so a machine builds it once:
#
#   windows/build-qt.sh              prints the Qt prefix, building it when
#                                    missing from sources fetched through apt
#   windows/build-qt.sh <published>  the same, from the published sources:
#                                    Hexquill-<version>-qt-source.tar, or a
#                                    folder holding its files
#
# Standard output carries that one line, so that a caller can take it with
# $(...); everything else goes to standard error.
#
# The program reads nothing from where this Qt was built: Qt is configured
# for a prefix that no machine holds and installed elsewhere, its sources'
# paths are left out of what it compiles, and its times are its Debian
# release's. Qt's Japanese translations are compiled into it from Debian's
# qt6-translations source.
#
# HEXQUILL_CACHE_DIR moves the cache (default ~/.cache/hexquill).
# HEXQUILL_QT_ARCHIVE_DIR names a folder of ready builds: an archive there
# named qt-<version>-mingw-x86_64-<key>.tar.xz, holding the folder of that
# name as this script installs it, is unpacked into the cache instead of
# building, when its version and key are exactly this build's.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2
published=${1:+$(realpath "$1")}

qt_version=$(sed -n 's/^qt6-base=//p' windows/debian-sources.txt)
translations_version=$(sed -n 's/^qt6-translations=//p' windows/debian-sources.txt)
upstream=${qt_version#*:}
upstream=${upstream%%[+-]*}
# Qt's build runs the host's moc, rcc and uic, and so does the program's.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
host_upstream=${host_version#*:}
if [ "${host_upstream%%[+-]*}" != "$upstream" ]; then
    echo "the host's Qt tools are qt6-base-dev-tools $host_version; the Windows Qt is $qt_version:" \
        "install qt6-base-dev-tools of Qt $upstream" >&2
    exit 1
fi
cache=$(packaging/cache-folder.sh)

# Only what the program and its tests use. Tablets need wintab.h, which
# Debian's repacked source leaves out; Qt 6.4's Windows platform plugin does
# not build without OpenGL, which on Windows is only the system's opengl32.
# Without Direct2D, Qt 6.4 leaves the DirectWrite font database out of its
# Gui library while its Windows plugin still calls it when DirectWrite 3 is
# on: that goes too, and fonts come through GDI. The prefix compiled in is
# only a name: the program's own qt.conf points Qt into its resources.
install_prefix=/hexquill-static-qt
options=(
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DHEXQUILL_MINGW_ARCH=x86_64
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)/cmake"
    -DCMAKE_INSTALL_PREFIX="$install_prefix"
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_pdf=OFF
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
    -DFEATURE_sessionmanager=OFF
)
# Where the build stands on this machine is no part of what it makes.
source_paths="-ffile-prefix-map=<work>/="
# The key leaves out where the checkout and the cache stand: every clone
# shares the build, and every machine builds the same Qt.
key=$( (printf '%s\n' "$qt_version" "$translations_version" "$source_paths"
    printf '%s\n' "${options[@]}" | sed "s|$PWD/||"; cat cmake/mingw-w64.cmake) |
    sha256sum | cut -c1-12)
name=qt-$qt_version-mingw-x86_64-$key
prefix=$cache/$name
print_prefix() {
    echo "$prefix" >&3
    exit 0
}
# The published sources go into the cache even when Qt is there already,
# for the release to publish them again.
[ -z "$published" ] || windows/qt-source.sh "$published" >/dev/null
[ -f "$prefix/.complete" ] && print_prefix

# A ready build is unpacked beside the cache's folders and moved into place
# only once whole, so that an interrupted unpacking is never taken for Qt.
archive=${HEXQUILL_QT_ARCHIVE_DIR:+$HEXQUILL_QT_ARCHIVE_DIR/$name.tar.xz}
if [ -n "$archive" ] && [ -f "$archive" ]; then
    echo "unpacking the ready Qt $archive"
    unpacked=$cache/$name.unpacking
    rm -rf "$unpacked" "$prefix"
    mkdir -p "$unpacked"
    if tar -xJf "$archive" -C "$unpacked" "$name" && [ -f "$unpacked/$name/.complete" ]; then
        mv "$unpacked/$name" "$prefix"
        rm -rf "$unpacked"
        print_prefix
    fi
    rm -rf "$unpacked"
    echo "warning: $archive does not hold a complete $name; building Qt instead"
elif [ -n "$archive" ]; then
    echo "no ready Qt $name.tar.xz in $HEXQUILL_QT_ARCHIVE_DIR; building Qt (about an hour on two cores)"
fi

# One work folder per Qt version: a build that failed, or whose options
# changed, goes on from where it stood instead of starting again. Debian's
# sources are unpacked there with Debian's patches applied, as Debian
# builds them.
sources=$(windows/qt-source.sh ${published:+"$published"})
work=$cache/qt-$qt_version-mingw-x86_64-work
mkdir -p "$work"
for package in qt6-base qt6-translations; do
    if [ ! -d "$work/$package" ]; then
        rm -rf "$work/$package.partial"
        dpkg-source --no-check -x "$sources/${package}_"*.dsc "$work/$package.partial" >/dev/null
        mv "$work/$package.partial" "$work/$package"
    fi
done

# Qt's build takes its times (rcc's file times among them) from its Debian
# release, as Debian's own build does.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/qt6-base/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
flags=${source_paths//<work>/$work}
# A failed build keeps its folder, so that running again resumes it.
cmake -S "$work/qt6-base" -B "$work/build" -G Ninja "${options[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log"
cmake --build "$work/build"
rm -rf "$work/install"
DESTDIR=$work/install cmake --install "$work/build" >/dev/null
installed=$work/install$install_prefix
mkdir -p "$installed/translations"
/usr/lib/qt6/bin/lrelease -silent "$work/qt6-translations/translations/qtbase_ja.ts" \
    -qm "$installed/translations/qtbase_ja.qm"
touch "$installed/.complete"
rm -rf "$prefix"
mv "$installed" "$prefix"
rm -rf "$work"
print_prefix
