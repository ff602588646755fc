#!/bin/bash
# Builds the static Qt that the Windows program links, from Debian's own
# qt6-base source package (the Qt of the Linux build), with Debian's MinGW-w64
# compilers and Debian's host Qt tools. The result is kept outside the work
# tree, keyed by the Qt version and the configure options, so a machine
# builds it once:
#
#   windows/build-qt.sh        prints the Qt prefix, building it when missing
#
# Standard output carries that one line, so that a caller can take it with
# $(...); everything else goes to standard error.
#
# HEXQUILL_CACHE_DIR moves the cache (default ~/.cache/hexquill).
# HEXQUILL_QT_ARCHIVE_DIR names a folder of ready builds: an archive there
# named qt-<version>-mingw-x86_64-<key>.tar.xz, holding the folder of that
# name as this script installs it, is unpacked into the cache instead of
# building, when its version and key are exactly this build's.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
cache=${HEXQUILL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/hexquill}

# Only what the program and its tests use. Tablets need wintab.h, which
# Debian's repacked source leaves out; Qt 6.4's Windows platform plugin does
# not build without OpenGL, which on Windows is only the system's opengl32.
# Without Direct2D, Qt 6.4 leaves the DirectWrite font database out of its
# Gui library while its Windows plugin still calls it when DirectWrite 3 is
# on: that goes too, and fonts come through GDI.
options=(
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DHEXQUILL_MINGW_ARCH=x86_64
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_pdf=OFF
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
    -DFEATURE_sessionmanager=OFF
)
# The key leaves out where the checkout stands: every clone shares the build.
key=$( (echo "$qt_version"; printf '%s\n' "${options[@]}" | sed "s|$PWD/||"; cat cmake/mingw-w64.cmake) |
    sha256sum | cut -c1-12)
name=qt-$qt_version-mingw-x86_64-$key
prefix=$cache/$name
print_prefix() {
    echo "$prefix" >&3
    exit 0
}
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
    echo "no ready Qt $name.tar.xz in $HEXQUILL_QT_ARCHIVE_DIR; building Qt (about an hour)"
fi

# One work folder per Qt version: a build that failed, or whose options
# changed, goes on from where it stood instead of starting again.
work=$cache/qt-$qt_version-mingw-x86_64-work
mkdir -p "$work"
# Debian's source, from the archive the machine's own apt configuration
# names.
if [ ! -d "$work/source" ]; then
    windows/fetch-debian-source.sh "$work" "qt6-base=$qt_version"
    # Unpacked with Debian's patches applied, as Debian builds it.
    rm -rf "$work/source.partial"
    dpkg-source --no-check -x "$work"/qt6-base_*.dsc "$work/source.partial" >/dev/null
    mv "$work/source.partial" "$work/source"
fi

# A failed build keeps its folder, so that running again resumes it.
cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log"
cmake --build "$work/build"
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
rm -rf "$work"
print_prefix
