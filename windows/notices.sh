#!/bin/bash
# Prints the notices of every library linked into the Windows program:
# Qt itself, the third-party code built into the parts of Qt the program
# links (taken from Qt's own attribution files in its source), and the
# MinGW-w64 runtime.
#
#   windows/notices.sh <qt6-base .orig.tar.xz>
set -euo pipefail
tarball=$(realpath "$1")
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Folders of Qt Core, Gui, Widgets and the Windows platform with attribution
# files for code that the program's configuration builds (windows/build-qt.sh):
# not the macOS event dispatcher, the PDF writer's glyph list, Markdown,
# JPEG, networking, Vulkan, D-Bus, X11 or the Unix process launcher.
folders=(
    src/3rdparty/blake2 src/3rdparty/double-conversion src/3rdparty/easing src/3rdparty/freetype
    src/3rdparty/harfbuzz-ng src/3rdparty/icc src/3rdparty/libpng src/3rdparty/md4 src/3rdparty/md5
    src/3rdparty/pcre2 src/3rdparty/rfc6234 src/3rdparty/sha1 src/3rdparty/sha3 src/3rdparty/tinycbor
    src/3rdparty/zlib src/corelib/text src/corelib/tools src/gui/opengl src/gui/painting
)
root=qtbase-everywhere-src-${qt_version%%[+-]*}
tar -xJf "$tarball" -C "$scratch" "${folders[@]/#/$root/}"

cat <<HEADER
Notices for Hexquill.exe
========================

Hexquill is licensed under the GNU General Public License, version 3 or
(at your option) any later version (COPYING). Hexquill.exe also contains
the libraries below, each under its own terms.


Qt ${qt_version%%[+-]*} (Debian's qt6-base $qt_version)
------------------------------------------------------------------------

Qt Core, Qt Gui, Qt Widgets, the Windows platform plugin and the Windows
style, linked statically, and Qt's Japanese translations (Debian's
qt6-translations). Copyright (C) The Qt Company Ltd. and other
contributors. Licensed under the GNU Lesser General Public License,
version 3 (COPYING.LESSER, read together with COPYING). Qt includes the
following third-party code.

HEADER

cd "$scratch/$root"
for folder in "${folders[@]}"; do
    perl -MJSON::PP -e '
        my ($folder) = @ARGV;
        local $/;
        open my $in, "<", "$folder/qt_attribution.json" or die "$folder: $!";
        my $entries = JSON::PP->new->loose->relaxed->decode(<$in>);
        $entries = [$entries] if ref $entries eq "HASH";
        for my $entry (@$entries) {
            my $title = $entry->{Name} . ($entry->{Version} ? " $entry->{Version}" : "");
            print "\n$title\n", "-" x length($title), "\n\n";
            print "$entry->{Copyright}\n\n" if $entry->{Copyright};
            print "License: $entry->{License}\n" if $entry->{License};
            my @files = $entry->{LicenseFile} ? ($entry->{LicenseFile}) : ();
            push @files, @{$entry->{LicenseFiles} || []};
            for my $file (@files) {
                open my $text, "<", "$folder/$file" or die "$folder/$file: $!";
                print "\n", <$text>;
            }
            print "\n";
        }' "$folder"
done

cat <<'RUNTIME'

MinGW-w64 runtime
------------------------------------------------------------------------

The GCC runtime libraries (libgcc, libstdc++) are under the GNU General
Public License, version 3, with the GCC Runtime Library Exception, version
3.1, which places no conditions on a program compiled with them. The
MinGW-w64 C runtime and its POSIX threads library (winpthreads) come under
the terms below, as Debian's mingw-w64 package states them.

RUNTIME
cat /usr/share/doc/mingw-w64-x86-64-dev/copyright
