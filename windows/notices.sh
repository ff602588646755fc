#!/bin/bash
# Prints the notices of every library linked into the Windows program: Qt
# itself, the third-party code and data inside the parts of Qt that the
# program contains (from Qt's own attribution files), and the MinGW-w64
# runtime. What is inside is read from the program's link map
# (windows/linked-parts.pl), so that a part the link takes in later has its
# notice too:
#
#   windows/notices.sh <Debian source folder> <link map> <Qt prefix>
#
# The folder is the one windows/qt-source.sh prints.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$(realpath "$1")
map=$(realpath "$2")
qt_prefix=$(realpath "$3")
qt_version=$(sed -n 's/^qt6-base=//p' windows/debian-sources.txt)
translations_version=$(sed -n 's/^qt6-translations=//p' windows/debian-sources.txt)
upstream=${qt_version#*:}
upstream=${upstream%%[+-]*}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-source --no-check -x "$sources"/qt6-base_*.dsc "$scratch/qtbase" >/dev/null 2>&1 || {
    echo "could not unpack $(ls "$sources"/qt6-base_*.dsc)" >&2
    exit 1
}
windows/linked-parts.pl "$map" "$qt_prefix" "$scratch/qtbase" >"$scratch/parts"

cat <<HEADER
Notices for Hexquill.exe
========================

Hexquill is licensed under the GNU General Public License, version 3 or
(at your option) any later version (COPYING). Hexquill.exe also contains
the libraries below, each under its own terms.


Qt $upstream (Debian's qt6-base $qt_version)
------------------------------------------------------------------------

Qt Core, Qt Gui, Qt Widgets, the Windows platform plugin and the Windows
style, linked statically, and Qt's Japanese translations (Debian's
qt6-translations $translations_version). Copyright (C) The Qt Company Ltd.
and other contributors. Licensed under the GNU Lesser General Public
License, version 3 (COPYING.LESSER, read together with COPYING). Qt
includes the following third-party code and data.

HEADER

cd "$scratch/qtbase"
sed -n 's/^qt //p' "$scratch/parts" | perl -MJSON::PP -MFile::Basename=dirname -e '
    while (my $line = <STDIN>) {
        my ($attribution, $id) = split " ", $line;
        my $folder = dirname($attribution);
        local $/;
        open my $in, "<", $attribution or die "$attribution: $!";
        my $entries = JSON::PP->new->loose->relaxed->decode(<$in>);
        $entries = [$entries] if ref $entries eq "HASH";
        for my $entry (grep { $_->{Id} eq $id } @$entries) {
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
        }
    }'

if grep -q '^runtime ' "$scratch/parts"; then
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
fi
